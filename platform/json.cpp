/*
 * Reads JSON text into a tree and converts single numbers taken out of it. parseJson first scans
 * the raw text for nesting; only text within the limit reaches the nlohmann parser, whose
 * exceptions end here as a message. The number helpers return false on a bad value and then leave
 * `out` as it was.
 */
#include "platform/json.h"

#include <cmath>
#include <limits>
#include <vector>

#include "platform/limits.h"
#include "platform/log.h"

namespace gw {

namespace {

// Finds nesting beyond the limit in one pass over the text (strings skipped), so that neither
// the parser nor any later walk of the tree can run out of stack.
bool tooDeep(std::string_view text, size_t& where) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The increment comes first, so with a limit of 128 the 129th open bracket is the one
            // reported.
            if (++depth > limits::kJsonDepth) {
                where = i;
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

}  // namespace

std::optional<Json> parseJson(std::string_view text, std::string& error) {
    if (size_t where = 0; tooDeep(text, where)) {
        error = "nested deeper than " + std::to_string(limits::kJsonDepth) + " levels (at byte " +
                std::to_string(where) + ")";
        return std::nullopt;
    }
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        // The parser quotes what it last read, which may be an invalid byte. Its own tag
        // ("[json.exception.parse_error.101] ") says nothing to a level designer.
        std::string_view what = e.what();
        // Cuts the tag only at the start of the message: "[json.exception.parse_error.101] parse
        // error" becomes "parse error".
        if (what.rfind("[json.exception.", 0) == 0 && what.find("] ") != std::string_view::npos)
            what.remove_prefix(what.find("] ") + 2);
        error = escapeInvalidUtf8(what);
    } catch (const std::exception& e) {
        error = escapeInvalidUtf8(e.what());
    }
    return std::nullopt;
}

bool jsonFloat(const Json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
    out = float(d);
    return true;
}

bool jsonInteger(const Json& j, int64_t lo, int64_t hi, int64_t& out) {
    // A number written as 3.0 is stored as floating point and so is refused.
    if (!j.is_number_integer()) return false;
    if (j.is_number_unsigned()) {
        const auto u = j.get<uint64_t>();
        // The first test guards the casts after it: 2^64-1 would become -1 as an int64_t and pass
        // a `lo` of -1.
        if (u > uint64_t(std::numeric_limits<int64_t>::max()) || int64_t(u) > hi || int64_t(u) < lo) return false;
        out = int64_t(u);
        return true;
    }
    const auto i = j.get<int64_t>();
    if (i < lo || i > hi) return false;
    out = i;
    return true;
}

// For [[1], 2] the outer list gives 1, the inner one 2, and the numbers are skipped, so the result
// is 2.
int jsonDepth(const Json& value) {
    int deepest = 0;
    std::vector<std::pair<const Json*, int>> todo{{&value, 0}};
    while (!todo.empty()) {
        auto [v, d] = todo.back();
        todo.pop_back();
        if (!v->is_structured()) continue;
        deepest = std::max(deepest, d + 1);
        for (const auto& child : *v) todo.emplace_back(&child, d + 1);
    }
    return deepest;
}

std::string dumpJson(const Json& value, int indent) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace gw
