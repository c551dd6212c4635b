/*
 * Converts between floats and decimal text by putting its own checks around strtof and snprintf.
 * Parsing walks the text against a strict grammar and calls strtof only once the whole text has
 * matched, so the wider syntax strtof accepts cannot slip in. Formatting goes the other way: it
 * tries growing digit counts until strtof reads the same value back, then chooses between plain
 * and exponent notation by length.
 */
#include "platform/numbers.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace gw {

std::optional<float> parseFloat(std::string_view text) {
    size_t i = 0;
    auto digits = [&] {
        const size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - from;
    };
    if (i < text.size() && text[i] == '-') ++i;
    size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    const std::string copy(text);  // strtof needs the end marked
    errno = 0;
    const float v = std::strtof(copy.c_str(), nullptr);
    // ERANGE may also be set for a tiny but usable subnormal result, so only overflow to infinity
    // and underflow to zero are refused.
    if (errno == ERANGE && (std::isinf(v) || v == 0.0f)) return std::nullopt;
    return v;
}

std::string formatFloat(float v) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    // The fewest significant digits that read back as v (nine always do).
    char sci[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, double(v));
        if (std::strtof(sci, nullptr) == v) break;
    }
    // sci is [-]D[.DDD]e(+|-)XX; the same digits written plainly:
    std::string_view s(sci);
    const bool negative = s.front() == '-';
    if (negative) s.remove_prefix(1);
    const size_t e = s.find('e');
    std::string mantissa;
    for (char c : s.substr(0, e))
        if (c != '.') mantissa += c;
    const int exponent = std::atoi(s.data() + e + 1);
    std::string plain;
    if (exponent < 0) {
        // For 0.05, sci is "5e-02": one zero goes between "0." and the digit.
        plain = "0." + std::string(size_t(-exponent - 1), '0') + mantissa;
    } else if (size_t(exponent) + 1 >= mantissa.size()) {
        plain = mantissa + std::string(size_t(exponent) + 1 - mantissa.size(), '0');
    } else {
        plain = mantissa.substr(0, size_t(exponent) + 1) + "." + mantissa.substr(size_t(exponent) + 1);
    }
    // 100000 takes six characters plainly against five for "1e+05", so the exponent form wins.
    std::string out(plain.size() <= s.size() ? std::string_view(plain) : s);
    return negative ? "-" + out : out;
}

}  // namespace gw
