#pragma once
// EDXPlayError: every failure of the session transport reaches the game as this exception,
// with one of the transport's fixed texts.
#include <stdexcept>
#include <string>

namespace tw {

class EDXPlayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The transport's texts, with "%s" where a name goes.
namespace dxplay_text {
inline constexpr const char* kProviderNotFound = "Provider '%s' not found";
inline constexpr const char* kCannotInitialize = "%s cannot be initialized";
inline constexpr const char* kNotConnected = "TDXPlay component is not connected now.";
inline constexpr const char* kSessionListFailed = "Session list cannot be acquired";
inline constexpr const char* kSessionNotFound = "Session '%s' not found";
inline constexpr const char* kNoSessionName = "Session name is not specified";
inline constexpr const char* kNoPlayerName = "Player name is not specified";
inline constexpr const char* kSessionCannotOpen = "Session %s cannot be opened";
inline constexpr const char* kPlayerCannotOpen = "%s cannot be opened";
inline constexpr const char* kIllegalMessage = "The message form is illegal";
inline constexpr const char* kPlayerNotFound = "The player of specified ID is not found";
}  // namespace dxplay_text

// Replaces the first "%s" of a transport text with a name.
std::string FormatDXPlayText(const char* text, const std::string& name = {});

}  // namespace tw
