#pragma once
// The one JSON reader for data, settings and input: depth-limited, never throws, and its
// messages never quote raw bytes of the input.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace gw {

using Json = nlohmann::json;

/// Parses `text`. On failure returns nothing and sets `error` to one line (valid UTF-8): not
/// JSON, a number out of range (1e400), invalid UTF-8, or nesting beyond limits::kJsonDepth.
std::optional<Json> parseJson(std::string_view text, std::string& error);

/// A number that a float can hold: finite and at most 3.4e38 in size (1e39 is not). The one
/// conversion used for data, so that no out-of-range double is ever cast to float.
bool jsonFloat(const Json& j, float& out);
/// An integer from `lo` to `hi` (2^64-1 is not mistaken for -1).
bool jsonInteger(const Json& j, int64_t lo, int64_t hi, int64_t& out);

/// Nesting depth of a value (a scalar is 0, [] is 1), computed without recursion.
int jsonDepth(const Json& value);

/// The value as JSON text; invalid UTF-8 in its strings is replaced, never thrown about.
std::string dumpJson(const Json& value, int indent = -1);

}  // namespace gw
