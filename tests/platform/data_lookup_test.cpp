// Where the game finds its data folder: the order of the places, a named folder that is not a
// data folder, and the message that lists every place when none is found.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/app.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// An installed layout (root/games beside root/share/gatewarden/data), a folder beside the
// executable, one named on the command line, one in the environment and a source tree.
struct Places {
    support::TempFolder root{"gw-data-lookup-"};
    std::string games = (root.path() / "games").string();
    std::string beside = games + "/data";
    std::string installed = (root.path() / "share/gatewarden/data").string();
    std::string option = (root.path() / "option").string();
    std::string env = (root.path() / "env").string();
    std::string source = (root.path() / "source/data").string();
    std::string empty = (root.path() / "empty").string();

    Places() {
        for (const std::string& d : {beside, installed, option, env, source}) {
            fs::create_directories(d);
            std::ofstream(d + "/build.json") << "{\"scenes\": []}";
        }
        fs::create_directories(empty);
    }
};

struct Case {
    const char* name;
    bool option, env, beside, installed, source;  // which places are given / hold data
    const char* expect;                            // the place chosen, or "" for an error
    const char* message;                           // expected in the error
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"OptionFirst", true, true, true, true, true, "option", ""},
    {"EnvironmentNext", false, true, true, true, true, "env", ""},
    {"BesideTheExecutable", false, false, true, true, true, "beside", ""},
    {"InstalledBeforeSource", false, false, false, true, true, "installed", ""},
    {"SourceTreeLast", false, false, false, false, true, "source", ""},
    {"NoneFound", false, false, false, false, false, "", "no data folder found"},
};

class DataLookup : public testing::TestWithParam<Case> {};

TEST_P(DataLookup, TriesThePlacesInOrder) {
    const Case& c = GetParam();
    Places p;
    if (!c.beside) fs::remove_all(p.beside);
    if (!c.installed) fs::remove_all(p.installed);
    if (!c.source) fs::remove_all(p.source);
    gw::app::DataPlaces in;
    if (c.option) in.option = p.option;
    if (c.env) in.environment = p.env;
    in.executableDir = p.games + "/";
    in.sourceData = p.source;
    std::string error;
    const std::string got = gw::app::chooseDataDir(in, error);
    const std::string name = c.expect;
    const std::string want = name == "option"      ? p.option
                             : name == "env"       ? p.env
                             : name == "beside"    ? p.beside
                             : name == "installed" ? p.installed
                             : name == "source"    ? p.source
                                                   : "";
    EXPECT_EQ(got, want);
    if (want.empty()) {
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // Every place looked at is named, the installed one as the player would find it.
        for (const std::string& place : {std::string("--data"), std::string("GATEWARDEN_DATA"), p.beside, p.installed, p.source})
            EXPECT_NE(error.find(place), std::string::npos) << place << " missing from:\n" << error;
    } else {
        EXPECT_EQ(error, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Order, DataLookup, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder the player named is never passed over for another one, even when others hold data.
TEST(DataLookupNamed, ANamedFolderWithoutDataIsAnError) {
    Places p;
    for (bool viaOption : {true, false}) {
        gw::app::DataPlaces in;
        (viaOption ? in.option : in.environment.emplace()) = p.empty;
        in.executableDir = p.games;
        in.sourceData = p.source;
        std::string error;
        EXPECT_EQ(gw::app::chooseDataDir(in, error), "");
        EXPECT_NE(error.find(viaOption ? "--data '" + p.empty + "'" : "GATEWARDEN_DATA '" + p.empty + "'"),
                  std::string::npos)
            << error;
    }
    // An empty variable counts as not set.
    gw::app::DataPlaces in;
    in.environment = "";
    in.executableDir = p.games;
    std::string error;
    EXPECT_EQ(gw::app::chooseDataDir(in, error), p.beside) << error;
}

// The source tree's data is offered only to an executable inside the build folder: an installed
// or copied executable must not find it, even in a folder whose name starts like the build folder's.
TEST(DataLookupNamed, SourceDataOnlyInsideTheBuildFolder) {
    char* base = SDL_GetBasePath();
    ASSERT_NE(base, nullptr);
    std::string exe = base;
    SDL_free(base);
    while (exe.size() > 1 && exe.back() == '/') exe.pop_back();
    ::unsetenv("GATEWARDEN_DATA");
    const std::string parent = fs::path(exe).parent_path().string();
    struct {
        std::string tree;
        bool offered;
    } cases[] = {{exe, true}, {parent, true}, {exe + "/", true}, {exe.substr(0, exe.size() - 1), false},
                 {exe + "-other", false}, {"", false}};
    for (const auto& c : cases) {
        const gw::app::DataPlaces p = gw::app::dataPlaces("", "/src/data", c.tree);
        EXPECT_EQ(p.sourceData, c.offered ? "/src/data" : "") << "build folder '" << c.tree << "', executable in " << exe;
    }
}

}  // namespace
