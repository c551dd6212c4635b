#include "platform/log.h"

#include <cstdio>
#include <string>
#include <unordered_set>

namespace gw {

namespace {
// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not one (overlong forms,
// surrogates and code points above U+10FFFF are invalid, as the JSON reader holds them).
size_t utf8Length(std::string_view s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    size_t n;
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c == 0xE0) n = 3, lo = 0xA0;
    else if (c == 0xED) n = 3, hi = 0x9F;
    else if (c >= 0xE1 && c <= 0xEF) n = 3;
    else if (c == 0xF0) n = 4, lo = 0x90;
    else if (c == 0xF4) n = 4, hi = 0x8F;
    else if (c >= 0xF1 && c <= 0xF3) n = 4;
    else return 0;
    if (i + n > s.size()) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (size_t k = 2; k < n; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
    return n;
}
}  // namespace

std::string escapeInvalidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (const size_t n = utf8Length(text, i); n > 0) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            static const char* hex = "0123456789ABCDEF";
            const auto c = static_cast<unsigned char>(text[i++]);
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace gw

namespace gw::Log {
namespace {
std::vector<LogLine>& store() {
    static std::vector<LogLine> s;
    return s;
}
bool& echoOn() {
    static bool on = true;
    return on;
}
LogLevel& echoLevel() {
    static LogLevel l = LogLevel::Info;
    return l;
}

std::unordered_set<std::string>& said() {
    static std::unordered_set<std::string> s;
    return s;
}

}  // namespace

void write(LogLevel level, std::string_view text) {
    // Bounded so that a message logged every frame cannot grow memory without end.
    constexpr size_t kMaxKept = 20000;
    std::string line = escapeInvalidUtf8(text);
    // A line said before (the same fault met again at every click or frame) is said once.
    auto& seen = said();
    if (seen.size() >= kMaxKept) seen.clear();
    if (!seen.insert(std::string(1, char('0' + int(level))) + line).second) return;
    auto& s = store();
    if (s.size() >= kMaxKept) s.erase(s.begin(), s.begin() + kMaxKept / 2);
    s.push_back({level, std::move(line)});
    const std::string& kept = s.back().text;
    if (echoOn() && level >= echoLevel()) std::fprintf(stderr, "[%s] %s\n", levelName(level), kept.c_str());
}

const std::vector<LogLine>& lines() { return store(); }
void clear() {
    store().clear();
    said().clear();
}
bool contains(std::string_view fragment) {
    for (const auto& l : store())
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}
void setEchoLevel(LogLevel level) { echoLevel() = level; }
void setEchoEnabled(bool on) { echoOn() = on; }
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
