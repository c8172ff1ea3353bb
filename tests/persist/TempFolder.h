/*
 * Makes a new, uniquely named directory under the system temporary directory when constructed and
 * deletes it, with its contents, when destroyed. Copying is disabled, so each folder has a single
 * owner that removes it. ReadBytes and WriteBytes read or replace a whole file as raw bytes.
 */
#pragma once
// A fresh folder under the system's temporary directory, removed with everything in it.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tw::test {

class TTempFolder {
 public:
  TTempFolder() {
    // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string passed
    // through data().
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-persist-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TTempFolder() {
    // The error_code overload reports a failed removal instead of throwing, which keeps the
    // destructor from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // Names of everything in the folder.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    // Lists only the folder's own entries, without descending into subfolders, in whatever order
    // the directory gives.
    for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
    return names;
  }

 private:
  std::filesystem::path path_;
};

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // istreambuf_iterator copies every byte, whitespace included; a file that cannot be opened gives
  // an empty vector.
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  // trunc drops whatever the file held before, so the file ends up holding exactly these bytes.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace tw::test
