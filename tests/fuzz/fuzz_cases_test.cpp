// Every input the loader fuzzer has crashed on (and the crashes the issue tracker reported
// before it existed) replayed through the same harness, under the sanitizers in the ASan build.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "fuzz/fuzz_input.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> cases() {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(fs::path(GW_TEST_DATA_DIR) / ".." / "tests" / "fuzz" / "cases"))
        out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(FuzzCases, EveryKnownCrashNowLoadsOrIsRefused) {
    const auto all = cases();
    ASSERT_FALSE(all.empty());
    for (const fs::path& p : all) {
        SCOPED_TRACE(p.filename().string());
        std::ifstream in(p, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        const bool accepted =
            fuzz::runInput(GW_TEST_DATA_DIR, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        // The file name says what the readers must make of it: "refused-..." or "loads-...".
        EXPECT_EQ(accepted, p.filename().string().rfind("loads-", 0) == 0);
    }
}

}  // namespace
