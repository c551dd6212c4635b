#include "platform/log.h"

#include <cstdio>

namespace gw::Log {
namespace {
std::vector<LogLine>& store() {
    static std::vector<LogLine> s;
    return s;
}
LogLevel& echoLevel() {
    static LogLevel l = LogLevel::Info;
    return l;
}
}  // namespace

void write(LogLevel level, std::string_view text) {
    // Bounded so that a message logged every frame cannot grow memory without end.
    constexpr size_t kMaxKept = 20000;
    auto& s = store();
    if (s.size() >= kMaxKept) s.erase(s.begin(), s.begin() + kMaxKept / 2);
    s.push_back({level, std::string(text)});
    if (level >= echoLevel()) std::fprintf(stderr, "[%s] %.*s\n", levelName(level), int(text.size()), text.data());
}

const std::vector<LogLine>& lines() { return store(); }
void clear() { store().clear(); }
bool contains(std::string_view fragment) {
    for (const auto& l : store())
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}
void setEchoLevel(LogLevel level) { echoLevel() = level; }
const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace gw::Log
