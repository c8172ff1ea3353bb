#pragma once
// Diagnostics on stderr, one line each: time, area, text ("12:04:31.207 config: ...").
//
// Quiet by default: only failures are written (a shown error box and its cause, a failed
// save, a display or sound device that would not open). TARNWICK_LOG=info adds the start-up
// facts (drivers, display mode, scale, fonts, archive load times); TARNWICK_LOG=debug also the
// transport's events, every key released and every change of scene; TARNWICK_LOG=off writes
// nothing.
//
// A TLog is made once, when the program starts, and never changes afterwards; whoever writes
// to it gets it passed in (the platform carries it to the game). So there is no global to set,
// and two games in one test process log apart. Areas in use: "start", "display", "audio",
// "fonts", "archive", "config", "box", "session", "net", "match", "input", "scene".
#include <functional>
#include <string>
#include <string_view>

namespace tw {

enum class TLogLevel { Off, Error, Info, Debug };

class TLog {
 public:
  // Receives each finished line, without its newline.
  using TSink = std::function<void(const std::string& line)>;

  // Writes nothing: the headless platform's default.
  TLog() = default;
  TLog(TLogLevel level, TSink sink) : level_(level), sink_(std::move(sink)) {}
  // The real program's log: stderr, at the level TARNWICK_LOG names (value may be null).
  static TLog ToStderr(const char* value);
  // The level a TARNWICK_LOG value names; unknown or empty values give Error.
  static TLogLevel LevelNamed(std::string_view value);

  bool Enabled(TLogLevel level) const { return level != TLogLevel::Off && level <= level_ && sink_; }
  void Error(std::string_view area, std::string_view text) const { Write(TLogLevel::Error, area, text); }
  void Info(std::string_view area, std::string_view text) const { Write(TLogLevel::Info, area, text); }
  void Debug(std::string_view area, std::string_view text) const { Write(TLogLevel::Debug, area, text); }

 private:
  void Write(TLogLevel level, std::string_view area, std::string_view text) const;

  TLogLevel level_ = TLogLevel::Off;
  TSink sink_;
};

}  // namespace tw
