// The game folders form a ladder: a folder includes its own files, the seam, and folders on lower
// rungs only, never one on its own rung or above. The order is written here once; README's
// "Layout" section draws it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = fs::path(GW_TEST_DATA_DIR).parent_path();

// Bottom to top. Folders on one rung know nothing of each other.
const std::vector<std::vector<std::string>> kLadder = {
    {"platform"},
    {"core", "framework"},
    {"level"},
    {"enemies"},
    {"waves", "towers"},
    {"hud"},
    {"tower_ui"},
    {"scenes", "editor"},
    {"app"},
};

std::map<std::string, int> rungs() {
    std::map<std::string, int> r;
    for (size_t i = 0; i < kLadder.size(); ++i)
        for (const std::string& f : kLadder[i]) r[f] = static_cast<int>(i);
    return r;
}

/// "file:line: include" for every include under `folder` (relative to `root`) that points up the
/// ladder or sideways.
std::vector<std::string> wrongIncludes(const fs::path& root, const std::string& folder) {
    static const std::regex include(R"(^\s*#\s*include\s*"([A-Za-z_]+)/[^"]*")");
    const std::map<std::string, int> rung = rungs();
    const int own = rung.at(folder);
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root / folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(it->path());
        std::string line;
        std::smatch m;
        for (int n = 1; std::getline(in, line); ++n) {
            if (!std::regex_search(line, m, include)) continue;
            const std::string target = m[1];
            if (target == folder) continue;
            const auto t = rung.find(target);
            if (t == rung.end() || t->second < own) continue;  // not a game folder, or below
            found.push_back(fs::relative(it->path(), root).string() + ":" + std::to_string(n) + ": " + line +
                            (t->second == own ? "  (sideways)" : "  (up the ladder)"));
        }
    }
    return found;
}

TEST(Ladder, NoGameFolderIncludesUpOrSideways) {
    std::string list;
    for (const auto& [folder, rung] : rungs()) {
        ASSERT_TRUE(fs::is_directory(kRoot / folder)) << "the ladder names a folder that does not exist: " << folder;
        for (const std::string& f : wrongIncludes(kRoot, folder)) list += f + "\n";
    }
    EXPECT_TRUE(list.empty()) << list;
}

// Every folder that holds game code stands on the ladder, so a new one cannot slip past the check.
TEST(Ladder, EveryCodeFolderIsOnIt) {
    const std::map<std::string, int> rung = rungs();
    for (const fs::directory_entry& e : fs::directory_iterator(kRoot)) {
        if (!e.is_directory()) continue;
        const std::string name = e.path().filename().string();
        if (name.starts_with(".") || name.starts_with("build") || rung.count(name)) continue;
        if (name == "tests" || name == "bench" || name == "tools" || name == "fuzz" || name == "data" ||
            name == "docs" || name == "cmake" || name == "packaging" || name == "web" || name == "out")
            continue;
        bool hasCode = false;
        for (const fs::directory_entry& f : fs::recursive_directory_iterator(e.path()))
            if (f.path().extension() == ".cpp" || f.path().extension() == ".h") hasCode = true;
        EXPECT_FALSE(hasCode) << name << "/ holds code but is not on the ladder";
    }
}

// The check finds what it is for: a small tree with one include up, one sideways, one down.
TEST(Ladder, TheCheckSeesWrongIncludes) {
    const fs::path root = fs::temp_directory_path() / ("ladder_check_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(root);
    fs::create_directories(root / "enemies");
    std::ofstream(root / "enemies" / "a.cpp") << "#include \"enemies/a.h\"\n"
                                                 "#include \"level/Master_Instance.h\"\n"
                                                 "#include \"hud/Info_Cards.h\"\n"
                                                 "#include \"platform/engine.h\"\n";
    fs::create_directories(root / "waves");
    std::ofstream(root / "waves" / "b.h") << "#include \"towers/ranged/AT_Controller.h\"\n";
    const std::vector<std::string> up = wrongIncludes(root, "enemies");
    const std::vector<std::string> side = wrongIncludes(root, "waves");
    fs::remove_all(root);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_NE(up[0].find("enemies/a.cpp:3:"), std::string::npos) << up[0];
    EXPECT_NE(up[0].find("up the ladder"), std::string::npos);
    ASSERT_EQ(side.size(), 1u);
    EXPECT_NE(side[0].find("sideways"), std::string::npos) << side[0];
}

}  // namespace
