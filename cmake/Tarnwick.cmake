# tw_library(<folder> [DEPS ...]): one static library per source folder, built from every
# .cpp in it; a folder with no sources yet becomes an interface library.
function(tw_library folder)
  cmake_parse_arguments(TW "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(target tw_${folder})
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${TW_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${TW_DEPS})
  endif()
endfunction()

# tw_test(<folder> [DEPS ...]): one GoogleTest program per test folder, from every .cpp in
# it, registered with CTest under the label "unit".
function(tw_test folder)
  cmake_parse_arguments(TW "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  set(target test_${folder})
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE tw_${folder} ${TW_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE TARNWICK_BUILD_DIR="${CMAKE_BINARY_DIR}"
                                               TARNWICK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set(labels unit ${TW_LABELS})
  include(GoogleTest)
  gtest_discover_tests(${target} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                       PROPERTIES LABELS "${labels}" ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy"
                       DISCOVERY_TIMEOUT 60)
endfunction()
