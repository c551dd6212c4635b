#pragma once
// The game's log: levelled lines to stderr, kept in memory so tests and the dump can read them.
#include <string>
#include <string_view>
#include <vector>

namespace gw {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

/// `text` with every byte that is not part of valid UTF-8 written as "\xNN", so that a message
/// quoting a damaged file can be kept, shown and dumped as JSON.
std::string escapeInvalidUtf8(std::string_view text);

namespace Log {
/// Writes one line (invalid UTF-8 escaped). Lines at or above the echo level also go to stderr.
/// A line identical to one written since the last clear() is dropped: a fault met at every
/// frame or click is said once.
void write(LogLevel level, std::string_view text);
inline void debug(std::string_view t) { write(LogLevel::Debug, t); }
inline void info(std::string_view t) { write(LogLevel::Info, t); }
inline void warning(std::string_view t) { write(LogLevel::Warning, t); }
inline void error(std::string_view t) { write(LogLevel::Error, t); }

/// Every line written since the last clear(), oldest first.
const std::vector<LogLine>& lines();
void clear();
/// True when some line written since the last clear() contains `fragment`.
bool contains(std::string_view fragment);
/// Lines below this level are kept but not echoed to stderr (default: Info).
void setEchoLevel(LogLevel level);
/// Turns the echo to stderr off and on (--check-data prints its own list).
void setEchoEnabled(bool on);
const char* levelName(LogLevel level);
}  // namespace Log

}  // namespace gw
