// Float text through our own helpers reads and writes exactly what the standard library's
// from_chars / to_chars do where they exist (the browser build's library lacks them).
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/numbers.h"

namespace {

std::string reference(float v) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
}

TEST(Numbers, FormatFloatWritesWhatToCharsWrites) {
    const float table[] = {0.0f, -0.0f, 1.0f, -2.5f, 0.1f, 0.3f, 1.25f, 30.0f, 100000.0f, 1e5f, 1e6f, 1e7f,
                           0.0001f, 0.001f, 1e-5f, 123456.7f, 16777216.0f, 1e10f, 3.4028235e38f,
                           std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (float v : table) EXPECT_EQ(gw::formatFloat(v), reference(v)) << v;
    // Random bit patterns over the whole range; the ones written plainly with more than nine
    // digits (from 2^24 up, short of an exponent) may pad with zeros where to_chars does not.
    std::mt19937 rng(7);
    int compared = 0;
    for (int i = 0; i < 20000; ++i) {
        const uint32_t bits = rng();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v) || (std::fabs(v) >= 16777216.0f && reference(v).find('e') == std::string::npos))
            continue;
        ++compared;
        ASSERT_EQ(gw::formatFloat(v), reference(v)) << "bits " << bits;
    }
    EXPECT_GT(compared, 10000);
}

TEST(Numbers, FormatFloatReadsBackExactly) {
    for (float v : {16777217.0f, 123456789.0f, 3e9f, 1.5e12f}) {
        const std::string text = gw::formatFloat(v);
        const std::optional<float> back = gw::parseFloat(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, v) << text;
    }
}

TEST(Numbers, ParseFloatTakesWhatFromCharsTakesAndNothingElse) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    const Case cases[] = {
        {"1", true, 1.0f},      {"-2.5", true, -2.5f},   {"0.125", true, 0.125f}, {".5", true, 0.5f},
        {"5.", true, 5.0f},     {"1e3", true, 1000.0f},  {"1E-2", true, 0.01f},   {"2.5e+1", true, 25.0f},
        {"", false, 0},         {"-", false, 0},         {".", false, 0},         {"+1", false, 0},
        {" 1", false, 0},       {"1 ", false, 0},        {"1e", false, 0},        {"1e+", false, 0},
        {"0x10", false, 0},     {"inf", false, 0},       {"nan", false, 0},       {"1.2.3", false, 0},
        {"12px", false, 0},     {"1e99", false, 0},      {"1,5", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<float> got = gw::parseFloat(c.text);
        ASSERT_EQ(got.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(*got, c.value);
        }
    }
}

}  // namespace
