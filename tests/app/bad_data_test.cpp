// Each way a data, settings or input file can be bad, run through the real executable on a
// copy of the data folder: the status it exits with and the message that names the problem.
#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// One row of the table below, filled by position: a new field belongs at the end with a default,
// or the existing rows shift. The last three are defaulted because few rows need them.
struct Case {
    const char* name;
    const char* file;     // under the data folder; empty: no data change
    const char* find;     // replaced once by `replace`; empty: the whole file becomes `replace`
    std::string replace;  // "<delete>": the file is removed
    const char* args;     // the command line after --data
    int status;
    const char* message;  // expected in what the program prints
    std::string settings = "";  // the per-user settings file before the run, if any
    std::string script = "";    // the input script, if any (given as $SCRIPT in args)
    int times = 0;              // when set: how many times the message is printed
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failure would show the parameter as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Binary mode keeps each byte as it is, which the ill-formed UTF-8 cases and the comparison of
// kept settings need. A file that cannot be opened reads as an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Balanced JSON, 30000 objects deep, so that depth is what is wrong with it rather than syntax.
// Every opener leaves one array and one object open, which one "]}" closes; the last "]}" closes
// the outer pair. It must be defined above the case table, which copies it during static
// initialization in order of definition.
const std::string kDeepTree = [] {
    std::string s = "{\"objects\": [";
    for (int i = 0; i < 30000; ++i) s += "{\"name\": \"n\", \"children\": [";
    for (int i = 0; i < 30000; ++i) s += "]}";
    return s + "]}";
}();
// Also well-formed: 50000 arrays inside one another, far beyond the 128 levels the expected
// message mentions.
const std::string kDeepSettings = "{\"a\": " + std::string(50000, '[') + std::string(50000, ']') + "}";

// Every row that uses this expects status 2, even for files whose faults a normal run survives.
const char* const kCheck = "--check-data";
// $DUMP is replaced by a path in the test's own folder before the command runs.
const char* const kPlay = "--scene Example_Scene --headless --frames 3 --dump $DUMP";

// The same fault can have two outcomes: the bad physics.json gives status 2 under the check but 0
// in a played run, which reports it and goes on. A bad scene stops both. The numbers are chosen by
// type: 1e400 overflows a double and fails in the JSON parser, while 1e39 fits a double but not a
// float (about 3.4e38), so it gets past the parser and is refused at the field. Texts to find must
// match the data file exactly, line breaks and indentation included.
const Case kCases[] = {
    // Numbers a double cannot hold, wherever data is read.
    {"RangeInScene", "scenes/Example_Scene.json", "\"orthographicSize\": 5.4", "\"orthographicSize\": 1e400", kCheck,
     2, "scenes/Example_Scene.json: not valid JSON: number overflow parsing '1e400'"},
    {"RangeInSceneAtLoad", "scenes/Example_Scene.json", "\"orthographicSize\": 5.4", "\"orthographicSize\": 1e400",
     kPlay, 2, "scenes/Example_Scene.json: not valid JSON"},
    {"RangeInTemplate", "resources/Enemies/enemy1.json", "", "{\"name\": \"enemy1\", \"rotation\": 1e400}", kCheck, 2,
     "resources/Enemies/enemy1.json: not valid JSON"},
    {"RangeInAnimation", "animations/enemy1.json", "\"fps\": 8", "\"fps\": 1e400", kCheck, 2,
     "animations/enemy1.json"},
    {"RangeInPhysics", "physics.json", "", "{\"gravity\": [0, 1e400]}", kCheck, 2, "physics.json: not valid JSON"},
    {"RangeInPhysicsAtStart", "physics.json", "", "{\"gravity\": [0, 1e400]}", kPlay, 0,
     "physics.json: not valid JSON"},
    {"FloatOverflow", "scenes/Example_Scene.json", "\"orthographicSize\": 5.4", "\"orthographicSize\": 1e39", kCheck,
     2, "Camera.orthographicSize: expected a number no larger than 3.4e38"},
    // Invalid UTF-8: reported with the byte escaped; the dump is still written.
    {"Utf8InScene", "scenes/Example_Scene.json", "\"orthographicSize\"", "\"orthographic\xffSize\"", kPlay, 2,
     "ill-formed UTF-8 byte; last read: '\"orthographic\\xFF'"},
    {"Utf8InInputFileWithDump", "input.json", "", "{\"buttons\": {\"J\xff\": [\"Space\"]}}", kPlay, 0, "\\xFF"},
    {"Utf8InSettingsWithDump", "", "", "", kPlay, 0, "last read: '\"\\xFE'", "{\"font\": \"\xfe\xff\"}"},
    // Nesting.
    {"SettingsNestedDeep", "", "", "", kPlay, 0, "nested deeper than 128 levels", kDeepSettings},
    {"ObjectTreeNestedDeep", "scenes/Example_Scene.json", "", kDeepTree, kPlay, 2, "nested deeper than 128 levels"},
    // Sizes on screen and other limits.
    {"HugeFontSize", "scenes/Example_Scene.json", "\"fontSize\": 0.34", "\"fontSize\": 100000", kCheck, 2,
     "Text.fontSize: must be more than 0 and at most 100"},
    {"HugeFontSizeInAPhoneOverride", "scenes/Phone_Example_Scene.json", "\"Text\": {", "\"Text\": {\"fontSize\": 100000, ",
     kCheck, 2, "scenes/Phone_Example_Scene.json: HUD/pressSpace/hint: Text.fontSize: must be more than 0 and at most 100"},
    {"FontSizeInfiniteAsFloat", "scenes/Example_Scene.json", "\"fontSize\": 0.34", "\"fontSize\": 1e39", kCheck, 2,
     "Text.fontSize: expected a number no larger than 3.4e38"},
    {"HugeScale", "resources/Enemies/enemy1.json", "0.8,\n    0.8", "1000, 1000", kCheck, 2,
     "resources/Enemies/enemy1.json: enemy1: scale: each number must be within 100 of 0"},
    {"NegativeRadius", "resources/Cursor/circle.json", "\"radius\": ", "\"radius\": -", kCheck, 2,
     "CircleCollider2D.radius: must be at least 0"},
    {"NegativeOrthographicSize", "scenes/Example_Scene.json", "\"orthographicSize\": 5.4",
     "\"orthographicSize\": -5.4", kCheck, 2, "Camera.orthographicSize: must be more than 0"},
    {"HugeFps", "animations/enemy1.json", "\"fps\": 8", "\"fps\": 1e9", kCheck, 2,
     "\"fps\" must be a number above 0 and at most 1000"},
    {"NegativeCharacterLimit", "scenes/WaveEditor.json", "\"characterLimit\": 3", "\"characterLimit\": -3", kCheck,
     2, "InputField.characterLimit: must be at least 0"},
    // Files and names --check-data used to pass.
    {"SoundFileMissing", "audio/hit.ogg", "", "<delete>", kCheck, 2,
     "audio/sounds.json: effects/hit: no sound file 'audio/hit.ogg'"},
    {"SoundTableNamesNoFile", "audio/sounds.json", "\"audio/coin.ogg\"", "\"audio/coins.ogg\"", kCheck, 2,
     "audio/sounds.json: effects/coin: no sound file 'audio/coins.ogg'"},
    {"SoundFileNameWithANul", "audio/sounds.json", "\"audio/coin.ogg\"", "\"audio/coin.ogg\\u0000\"", kCheck, 2,
     "audio/sounds.json: effects/coin: no sound file"},
    {"CardsNotJson", "cards.json", "", "{\"buttons\": ", kCheck, 2, "cards.json: not valid JSON"},
    {"CardsNotAnObject", "cards.json", "", "[\"AT\"]", kCheck, 2, "cards.json: expected a JSON object"},
    {"ControlCharacterInAName", "scenes/Example_Scene.json", "\"name\": \"HUD\"", "\"name\": \"HU\\u0000D\"", kCheck, 2,
     "name: holds a control character", "", "", 1},
    {"TemplateFaultOnce", "resources/CP/CP.json", "\"components\"", "\"bogusKey\": 1, \"components\"", kCheck, 2,
     "resources/CP/CP.json: CP: unknown key 'bogusKey'", "", "", 1},
    {"BaseSceneTemplatesOnce", "scenes/Example_Scene.json", "{", "{\"templates\": 5, ", kCheck, 2,
     "scenes/Example_Scene.json: templates: expected", "", "", 1},
    {"BrokenSpritesJson", "sprites/sprites.json", "", "{\"enemies/blood.svg\": ", kCheck, 2,
     "sprites/sprites.json: not valid JSON"},
    {"PivotNotANumber", "sprites/sprites.json", "0.509", "\"left\"", kCheck, 2,
     "sprites/sprites.json: 'enemies/enemy1_attack0.svg': pivot: expected [x, y]"},
    {"BadInputJsonEntry", "input.json", "\"Space\"", "\"Spaec\"", kCheck, 2,
     "input.json: button 'Jump': unknown key 'Spaec'"},
    {"BodyTypeMisspelt", "resources/MT/Mfire.json", "\"Kinematic\"", "\"Kinematik\"", kCheck, 2,
     "Rigidbody2D.bodyType: 'Kinematik' is not one of \"Dynamic\", \"Kinematic\", \"Static\""},
    {"ControllerFileMissing", "animations/trap.json", "", "<delete>", kCheck, 2,
     "Animator.controller: no animator controller 'trap' (data/animations/trap.json)"},
    {"EmptyControllerName", "resources/MT/BaseTrap.json", "\"controller\": \"trap\"", "\"controller\": \"\"", kCheck,
     2, "Animator.controller: names no controller"},
    {"EmptyAnimationFrame", "animations/enemy1.json", "\"frames\": [", "\"frames\": [\"\", ", kCheck, 2,
     "frame 0 is an empty sprite path"},
    {"TemplateOnlyCodeNames", "resources/Interface/CP.json", "", "<delete>", kCheck, 2,
     "resources/Interface/CP.json: missing; the game creates the template 'Interface/CP'"},
    {"LayerNameNotAText", "layers.json", "\"Water\"", "7", kCheck, 2, "layers.json: layer 4 must be a name"},
    {"BrokenBuildJson", "build.json", "", "{\"scenes\": [", kCheck, 2, "build.json: not valid JSON"},
    {"BrokenPhysicsJson", "physics.json", "", "{\"gravity\": ", kCheck, 2, "physics.json: not valid JSON"},
    {"BadSoundEntry", "audio/sounds.json", "", "{\"effects\": {\"x\": {\"file\": 3}}}", kCheck, 2,
     "audio/sounds.json: effects/x: needs {\"file\""},
    // Input scripts.
    {"ScriptFrameTooLarge", "", "", "", "--scene Example_Scene --headless --frames 3 --input $SCRIPT", 2,
     "line 1: \"frame\" must be a whole number from 1 to 1000000000000", "",
     "{\"frame\": 18446744073709551615, \"key\": \"Escape\", \"action\": \"down\"}\n"},
    {"ScriptCoordinatesHuge", "", "", "", "--scene Example_Scene --headless --frames 3 --input $SCRIPT", 2,
     "line 2: a position must be two numbers [x, y], each within -1000000 to 1000000", "",
     "{\"frame\": 1, \"pointer\": \"move\", \"world\": [0, 0]}\n{\"frame\": 2, \"pointer\": \"move\", \"world\": [1e39, 0]}\n"},
};

class BadData : public ::testing::TestWithParam<Case> {
protected:
    // Random for each test object, so cases running in parallel processes do not share a folder.
    fs::path root = fs::temp_directory_path() / ("gw-bad-" + std::to_string(std::random_device{}()));
    void TearDown() override {
        // With an error code, a failed cleanup does not throw and so cannot fail the test.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contains the placeholder
    // is not expanded again. The placeholder must not be empty.
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}

// Builds a private data folder with one fault in it, runs the program through the shell, then
// checks status, message and the files left behind. The checks on the output use EXPECT, so one
// failed run shows everything that is wrong with it.
TEST_P(BadData, ExitsWithItsStatusAndNamesTheProblem) {
    const Case& c = GetParam();
    const fs::path data = root / "data", prefs = root / "prefs";
    // This also creates the root folder, which must exist before the copy below can create the
    // data folder inside it.
    fs::create_directories(prefs);
    fs::copy(GW_TEST_DATA_DIR, data, fs::copy_options::recursive);
    if (*c.file) {
        const fs::path f = data / c.file;
        if (c.replace == "<delete>") {
            // Removing a file that is not there returns false, so a row whose path has gone stale
            // fails here rather than testing intact data.
            ASSERT_TRUE(fs::remove(f));
        } else {
            std::string text = slurp(f);
            if (*c.find) {
                const size_t at = text.find(c.find);
                // Stops the case when the data has changed; otherwise the program would run on an
                // unbroken file and the failure would point at the wrong thing.
                ASSERT_NE(at, std::string::npos) << "the fixture no longer holds " << c.find;
                text.replace(at, std::strlen(c.find), c.replace);
            } else {
                text = c.replace;
            }
            // The temporary stream is flushed and closed at the end of this statement, so the
            // program sees the whole file.
            std::ofstream(f, std::ios::binary) << text;
        }
    }
    // Settings go into the per-user folder, not the data folder; the variable set on the command
    // line points the program there.
    if (!c.settings.empty()) std::ofstream(prefs / "settings.json", std::ios::binary) << c.settings;
    if (!c.script.empty()) std::ofstream(root / "script.jsonl", std::ios::binary) << c.script;
    const fs::path dump = root / "dump.json", out = root / "out.txt";
    std::string args = replaceAll(replaceAll(c.args, "$DUMP", dump.string()), "$SCRIPT", (root / "script.jsonl").string());
    // Paths are quoted to survive spaces, while the arguments are left bare so that the shell
    // splits them. Standard error is redirected after standard output and so lands in the same
    // file.
    const std::string cmd = "GATEWARDEN_PREF_DIR='" + prefs.string() + "' " + GW_RUNNER + " --data '" + data.string() +
                            "' " + args + " > '" + out.string() + "' 2>&1";
    const int raw = std::system(cmd.c_str());
    // The value from system() is a wait status; its exit code means something only when the
    // process ended by itself.
    ASSERT_TRUE(WIFEXITED(raw)) << "killed by a signal: " << cmd;
    const std::string printed = slurp(out);
    EXPECT_EQ(WEXITSTATUS(raw), c.status) << printed;
    EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
    // A file is named once per message, never "x.json: x.json: ...".
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);) {
        // Only the first file name on each line is examined.
        const size_t colon = line.find(".json: ");
        if (colon == std::string::npos) continue;
        const size_t start = line.rfind(' ', colon) == std::string::npos ? 0 : line.rfind(' ', colon) + 1;
        // The 7 is the length of ".json: ". In "error cards.json: not valid JSON" the match is at
        // 11 and the name starts at 6, so 12 characters are taken: "cards.json: ", separator
        // included. Doubling that gives exactly the repeated prefix to look for.
        const std::string name = line.substr(start, colon + 7 - start);
        EXPECT_EQ(line.find(name + name), std::string::npos) << line;
    }
    if (c.times > 0) {
        int seen = 0;
        // Counts every occurrence in the whole output, so a fault reported both for a template and
        // for a scene using it would give 2 where the row expects 1.
        for (size_t at = printed.find(c.message); at != std::string::npos; at = printed.find(c.message, at + 1)) ++seen;
        EXPECT_EQ(seen, c.times) << printed;
    }
    if (std::string(c.args).find("--check-data") != std::string::npos && c.status != 0) {
        // A failed check must not also claim success in its summary. The leading space keeps a
        // count such as "10 errors" from matching.
        EXPECT_EQ(printed.find(" 0 errors"), std::string::npos) << printed;
    }
    // A run that ends writes a dump that is valid JSON, whatever bytes the log quoted.
    if (c.status == 0 && fs::exists(dump)) {
        const std::string d = slurp(dump);
        // The parser also refuses ill-formed UTF-8, so a raw 0xFF byte copied from a log message
        // into the dump would fail here.
        EXPECT_TRUE(nlohmann::json::accept(d)) << "the dump is not valid JSON";
    }
    if (!c.settings.empty()) {
        bool kept = false;
        // Searching from the end with position 0 makes this a prefix test. The rest of the name is
        // left open, but the contents must equal the original byte for byte, so the player's
        // damaged file can still be recovered.
        for (const auto& e : fs::directory_iterator(prefs))
            kept = kept || (e.path().filename().string().rfind("settings.damaged-", 0) == 0 && slurp(e.path()) == c.settings);
        EXPECT_TRUE(kept) << "the damaged settings file was not kept";
    }
}

// The row's name becomes the end of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, BadData, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
