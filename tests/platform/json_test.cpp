// The one JSON reader and the number checks behind every field: depth, strings that look like
// nesting, integers past int64, and the scale limit of objects in data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/json.h"
#include "platform/limits.h"
#include "support/probes.h"
#include "support/temp_folder.h"
#include "support/test_scene.h"

namespace fs = std::filesystem;

namespace {

std::string nested(int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); }

TEST(Json, NestingUpToTheLimitLoadsAndOneMoreIsRefused) {
    std::string err;
    EXPECT_TRUE(gw::parseJson(nested(gw::limits::kJsonDepth), err)) << err;
    err.clear();
    EXPECT_FALSE(gw::parseJson(nested(gw::limits::kJsonDepth + 1), err));
    EXPECT_NE(err.find("nested deeper than 128"), std::string::npos) << err;
}

TEST(Json, BracketsInsideAStringAreNotNesting) {
    // An escaped quote does not end the string: the brackets after it are text.
    const std::string text = "[\"\\\"" + std::string(200, '[') + "\"]";
    std::string err;
    const auto j = gw::parseJson(text, err);
    ASSERT_TRUE(j) << err;
    EXPECT_EQ((*j)[0].get<std::string>(), "\"" + std::string(200, '['));
}

/// A data folder with one scene made of `object`, loaded into a test scene.
std::string loadObject(const std::string& object) {
    support::TempFolder data("gw-json-data-");
    fs::create_directories(data.path() / "scenes");
    fs::copy_file(fs::path(GW_TEST_DATA_DIR) / "layers.json", data.path() / "layers.json");
    std::ofstream(data.path() / "build.json") << R"({"scenes": ["one"]})";
    std::ofstream(data.path() / "scenes" / "one.json") << "{\"objects\": [" << object << "]}";
    support::TestScene scene(data.str());
    return scene.load("one");
}

TEST(Json, NumbersOutsideWhatAFieldHoldsAreRefusedAtLoad) {
    const struct {
        const char* object;
        bool loads;
    } cases[] = {
        {R"({"name": "A", "components": [{"type": "Probe", "life": 2147483647}]})", true},
        {R"({"name": "A", "components": [{"type": "Probe", "life": 18446744073709551615}]})", false},
        {R"({"name": "A", "components": [{"type": "Probe", "life": -2147483649}]})", false},
        {R"({"name": "A", "scale": [100, -100, 1]})", true},
        {R"({"name": "A", "scale": [100.5, 1, 1]})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        const std::string err = loadObject(c.object);
        EXPECT_EQ(err.empty(), c.loads) << err;
        if (!c.loads) {
            EXPECT_NE(err.find("scenes/one.json: A:"), std::string::npos) << err;
        }
    }
    int64_t out = 0;
    EXPECT_FALSE(gw::jsonInteger(gw::Json(18446744073709551615ull), INT32_MIN, INT32_MAX, out));
}

}  // namespace
