// The seam holds: outside platform/ no file includes SDL, Box2D or the seam's detail headers
// (the seam's own tests in tests/platform/ may look inside it).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = fs::path(GW_TEST_DATA_DIR).parent_path();

/// "file:line: text" for every include of SDL, Box2D or platform/detail under `folder`.
std::vector<std::string> forbiddenIncludes(const fs::path& folder) {
    static const std::regex include(R"(^\s*#\s*include\s*[<"]\s*(SDL[^>"]*|box2d/[^>"]*|platform/detail/[^>"]*)[>"])");
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path& p = it->path();
        if (it->is_directory() && p == kRoot / "tests" / "platform") {
            it.disable_recursion_pending();
            continue;
        }
        const std::string ext = p.extension().string();
        if (ext != ".cpp" && ext != ".h" && ext != ".hpp") continue;
        std::ifstream in(p);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            if (std::regex_search(line, include))
                found.push_back(fs::relative(p, kRoot).string() + ":" + std::to_string(n) + ": " + line);
    }
    return found;
}

TEST(Layering, NothingOutsideTheSeamIncludesSdlBox2dOrItsDetails) {
    ASSERT_TRUE(fs::is_directory(kRoot / "platform")) << kRoot;
    std::vector<std::string> all;
    for (const char* folder : {"app", "core", "enemies", "towers", "interface", "scenes", "waves", "framework",
                               "bench", "tests", "tools"}) {
        if (!fs::is_directory(kRoot / folder)) continue;
        for (std::string& f : forbiddenIncludes(kRoot / folder)) all.push_back(std::move(f));
    }
    std::string list;
    for (const std::string& f : all) list += f + "\n";
    EXPECT_TRUE(all.empty()) << list;
}

// The check itself finds what it is for (so that a broken pattern cannot pass silently).
TEST(Layering, TheCheckSeesTheSeamsOwnIncludes) {
    EXPECT_FALSE(forbiddenIncludes(kRoot / "platform").empty());
}

}  // namespace
