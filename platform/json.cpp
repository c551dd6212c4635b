#include "platform/json.h"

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
        // The parser quotes what it last read, which may be an invalid byte.
        error = escapeInvalidUtf8(e.what());
    } catch (const std::exception& e) {
        error = escapeInvalidUtf8(e.what());
    }
    return std::nullopt;
}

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
