// Our Python generators rebuild what is committed, byte for byte: the HUD templates
// (tools/hud_templates.py) and the level maps drawn from their layouts (tools/map_art.py). A
// change to a generator or a layout that is not followed by regenerating its output fails here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folder above the data folder. GW_TEST_DATA_DIR must not end in a slash, or parent_path would
// give the data folder itself.
const fs::path kRoot = fs::path(GW_TEST_DATA_DIR).parent_path();

// Reads in binary so that line endings count in the comparison. A file that cannot be opened gives
// an empty string, just as an empty file does.
std::string bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test an empty folder named by process and test, so runs side by side do not collide,
// and runs the generators from inside it, so that what they write to relative paths lands there
// and not among the committed files.
class Generators : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("gw-generators-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed run with the same process number may have left its folder behind, and stale
        // output could pass for new.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    int run(const std::string& command) const {
        // Only standard output is dropped, so a command can still send its errors to a file in the
        // folder. The result is the raw status of std::system: compare it with 0 only.
        return std::system(("cd \"" + dir.string() + "\" && " + command + " >/dev/null").c_str());
    }
    fs::path dir;
};

TEST_F(Generators, HudTemplatesAreTheCommittedOnes) {
    fs::create_directories(dir / "data/resources/HUD");
    ASSERT_EQ(run("python3 \"" + (kRoot / "tools/hud_templates.py").string() + "\""), 0);
    const fs::path committed = kRoot / "data/resources/HUD";
    std::vector<std::string> made;
    for (const fs::directory_entry& e : fs::directory_iterator(dir / "data/resources/HUD")) {
        const std::string name = e.path().filename().string();
        made.push_back(name);
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(committed / name)) << "the generator makes a template that is not committed";
        EXPECT_TRUE(bytes(e.path()) == bytes(committed / name)) << "regenerate: python3 tools/hud_templates.py";
    }
    // The loop above cannot see a committed template that the generator has stopped making, so the
    // names are checked in this direction too.
    for (const fs::directory_entry& e : fs::directory_iterator(committed))
        EXPECT_NE(std::find(made.begin(), made.end(), e.path().filename().string()), made.end())
            << e.path().filename() << " is committed but not made by the generator";
}

TEST_F(Generators, EveryMapIsItsLayoutDrawn) {
    const fs::path maps = kRoot / "data/sprites/map";
    int drawn = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(maps)) {
        const std::string name = e.path().filename().string();
        if (!name.ends_with("_layout.json")) continue;
        // For example, "forest_layout.json" gives "forest.svg".
        const std::string svg = name.substr(0, name.size() - std::string("_layout.json").size()) + ".svg";
        SCOPED_TRACE(name);
        // The tool works on a copy, so its picture appears beside the copy and the committed one
        // stays as the reference.
        fs::copy_file(e.path(), dir / name);
        ASSERT_EQ(run("python3 \"" + (kRoot / "tools/map_art.py").string() + "\" \"" + name + "\""), 0);
        EXPECT_TRUE(bytes(dir / svg) == bytes(maps / svg))
            << "regenerate: python3 tools/map_art.py data/sprites/map/" << name;
        ++drawn;
    }
    // Without this the test would pass when no layout is found at all.
    EXPECT_GT(drawn, 0);
}

}  // namespace

// A meadow entry the tool cannot draw stops it with the file and the entry named, and no picture is
// written over the old one.
TEST_F(Generators, BrokenMeadowEntryIsRefusedByName) {
    const struct {
        const char* entry;
        // Matched as a part of the error output. Apart from the unknown motif, these are Python's
        // own exception texts, so a change in how the tool reads its entries can change them.
        const char* says;
    } cases[] = {
        {R"(["nosuch", 1, 2])", "unknown motif 'nosuch'"},
        {R"(["tuft", 10, 20])", "missing 2 required positional arguments"},
        {R"(["tree", 10, 20, 1, 3])", "list index out of range"},
        {R"(["site", 0])", "list index out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        {
            // The inner block closes the file, which flushes it before the tool reads it.
            std::ofstream out(dir / "bad_layout.json");
            out << R"({"roads": {}, "sites": [], "palette": {"meadow_trees": []}, "meadow": [)" << c.entry << "]}";
        }
        { std::ofstream(dir / "bad.svg") << "old"; }
        EXPECT_NE(run("python3 \"" + (kRoot / "tools/map_art.py").string() + "\" bad_layout.json 2>err.txt"), 0);
        const std::string err = bytes(dir / "err.txt");
        EXPECT_NE(err.find("bad_layout.json: meadow entry"), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(bytes(dir / "bad.svg"), "old");
    }
}
