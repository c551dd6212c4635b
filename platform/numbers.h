#pragma once
// Decimal text of float numbers, the same on every standard library (some lack the floating
// point std::from_chars / std::to_chars). Independent of the C locale's decimal point as long
// as the game never changes it (it does not).
#include <optional>
#include <string>
#include <string_view>

namespace gw {

/// The whole text as a decimal number: optional '-', digits with an optional '.', an optional
/// exponent (e or E, optional sign, digits). No spaces, no '+' in front, no hex, inf or nan;
/// nothing out of float's range.
std::optional<float> parseFloat(std::string_view text);

/// The shortest text that reads back as exactly `v`, as std::to_chars(float) writes it: plain
/// or with an exponent, whichever is shorter (plain on a tie), e.g. "0.1", "1e+10", "-2.5".
std::string formatFloat(float v);

}  // namespace gw
