// The seam holds: no game file, the executable, the benchmarks or the tools include SDL, Box2D
// or the seam's detail headers. Tests may include SDL to feed the seam system events (window
// and touch events), but neither Box2D nor the details, except the seam's own tests in
// tests/platform/, which look inside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = fs::path(GW_TEST_DATA_DIR).parent_path();

/// "file:line: text" for every include of SDL (unless `sdlAllowed`), Box2D or platform/detail under `folder`.
std::vector<std::string> forbiddenIncludes(const fs::path& folder, bool sdlAllowed = false) {
    static const std::regex all(R"(^\s*#\s*include\s*[<"]\s*(SDL[^>"]*|box2d/[^>"]*|platform/detail/[^>"]*)[>"])");
    static const std::regex noSdl(R"(^\s*#\s*include\s*[<"]\s*(box2d/[^>"]*|platform/detail/[^>"]*)[>"])");
    const std::regex& include = sdlAllowed ? noSdl : all;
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
    for (const char* folder :
         {"app", "core", "framework", "level", "enemies", "waves", "towers", "hud", "tower_ui", "scenes", "editor",
          "bench", "tools"}) {
        if (!fs::is_directory(kRoot / folder)) continue;
        for (std::string& f : forbiddenIncludes(kRoot / folder)) all.push_back(std::move(f));
    }
    for (std::string& f : forbiddenIncludes(kRoot / "tests", true)) all.push_back(std::move(f));
    std::string list;
    for (const std::string& f : all) list += f + "\n";
    EXPECT_TRUE(all.empty()) << list;
}

// The check itself finds what it is for (so that a broken pattern cannot pass silently).
TEST(Layering, TheCheckSeesTheSeamsOwnIncludes) {
    EXPECT_FALSE(forbiddenIncludes(kRoot / "platform").empty());
}

}  // namespace
