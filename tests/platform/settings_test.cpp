// Stored settings and the durable writer: typed values, damaged and unreadable files, failed saves.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "tests/support/file_size_limit.h"

namespace fs = std::filesystem;

namespace {

// Exercises the settings store and the atomic file writer on real files, in a folder that each
// test gets for itself and that is removed afterwards. Tests put bytes on disk with write(),
// construct a Settings, which reads the file at once, and then look at its values, the log and the
// files left behind. Changes stay in memory until save(), which merges them into what the file
// holds by then. The log is shared by the whole process, so it is cleared before each test.
class SettingsFile : public ::testing::Test {
protected:
    // The random number keeps test processes running at the same time out of each other's folders.
    fs::path dir = fs::temp_directory_path() / ("gw-settings-" + std::to_string(std::random_device{}()));
    // Built from dir, so it has to be declared after it: members are initialised in the order of
    // their declaration.
    std::string file = (dir / "settings.json").string();

    void SetUp() override {
        fs::create_directories(dir);
        gw::Log::clear();
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code form reports a failure through ec instead of throwing out of the
        // teardown.
        fs::remove_all(dir, ec);
    }
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before a test opens it.
    void write(const std::string& bytes) const { std::ofstream(file, std::ios::binary) << bytes; }
    // Returns the bytes unchanged, or an empty string when the file cannot be opened.
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<fs::path> damagedCopies() const {
        std::vector<fs::path> out;
        // rfind with position 0 only matches at the start of the name, which makes it a prefix
        // test. The settings file itself does not match.
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("settings.damaged-", 0) == 0) out.push_back(e.path());
        return out;
    }
};

TEST_F(SettingsFile, ValuesComeBackWithTheirJsonTypes) {
    {
        // The inner block ends this store before the next one opens, so the values below can only
        // have come from the file.
        gw::Settings s(file);
        s.setInt("volume", 7);
        s.setFloat("music", 0.25f);
        s.setBool("muted", true);
        s.setString("name", "Ada");
        ASSERT_TRUE(s.set("progress", {{"level", 3}, {"stars", {3, 2, 0}}}));
        ASSERT_TRUE(s.save());
    }
    EXPECT_FALSE(fs::exists(file + ".tmp"));
    gw::Settings again(file);
    ASSERT_NE(again.get("volume"), nullptr);
    // The types are checked on the raw JSON because the getters also accept numbers and booleans
    // written as text, and so could not tell 7 from "7".
    EXPECT_TRUE(again.get("volume")->is_number_integer());
    EXPECT_TRUE(again.get("music")->is_number_float());
    EXPECT_TRUE(again.get("muted")->is_boolean());
    EXPECT_EQ(*again.get("progress"), (gw::Json{{"level", 3}, {"stars", {3, 2, 0}}}));
    EXPECT_EQ(again.getInt("volume"), 7);
    EXPECT_FLOAT_EQ(again.getFloat("music"), 0.25f);
    EXPECT_TRUE(again.getBool("muted"));
    EXPECT_EQ(again.getString("name"), "Ada");
    EXPECT_EQ(again.getInt("name", -1), -1);  // not a number: the fallback
    EXPECT_EQ(again.get("missing"), nullptr);
}

TEST_F(SettingsFile, TextsOfOlderFilesAndOutOfRangeNumbers) {
    // Numbers and booleans stored as text are converted. A number that does not fit its type
    // yields the fallback instead of a clipped value: 1e300 exceeds a float's range of about
    // 3.4e38, and 99999999999 an int's 2147483647.
    write(R"({"volume": "7", "music": "0.5", "muted": "true", "big": 1e300, "huge": 99999999999, "half": 2.5})");
    gw::Settings s(file);
    EXPECT_EQ(s.getInt("volume"), 7);
    EXPECT_FLOAT_EQ(s.getFloat("music"), 0.5f);
    EXPECT_TRUE(s.getBool("muted"));
    EXPECT_FLOAT_EQ(s.getFloat("big", -1.0f), -1.0f);  // beyond a float
    EXPECT_EQ(s.getInt("huge", -1), -1);               // beyond an int
    EXPECT_EQ(s.getInt("half", -1), -1);               // not whole
}

// Each damaged file: a copy with exactly its bytes before anything else, and the store starts empty.
TEST_F(SettingsFile, DamagedFilesAreCopiedAsTheyAre) {
    // The brackets are balanced, so this is valid JSON and can be refused for its depth alone.
    const std::string deep = std::string(50000, '[') + std::string(50000, ']');
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"cut short", "{\"volume\": ", "is damaged"},
        {"not an object", "[1, 2]", "expected a JSON object"},
        {"number out of range", "{\"volume\": 1e400}", "number overflow"},
        {"invalid UTF-8", "{\"name\": \"\xff\xfe\"}", "\\xFF"},
        {"nested 50,000 deep", "{\"a\": " + deep + "}", "nested deeper than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the copies of the previous case, so that the single copy expected below belongs
        // to this one.
        for (const auto& p : damagedCopies()) fs::remove(p);
        write(c.bytes);
        gw::Log::clear();
        gw::Settings s(file);
        EXPECT_TRUE(gw::Log::contains(c.message));
        EXPECT_FALSE(s.has("volume"));
        ASSERT_EQ(damagedCopies().size(), 1u);
        // The copy must match byte for byte, including the invalid UTF-8, so that nothing the
        // player had is lost by the repair.
        EXPECT_EQ(read(damagedCopies()[0]), c.bytes);
        EXPECT_EQ(s.damagedCopy(), damagedCopies()[0].string());
        EXPECT_NE(s.damagedCopy().find(".damaged-20"), std::string::npos);  // a timestamp
        // dump() throws on text that is not valid UTF-8. This shows that the damaged bytes reach
        // the log only in escaped form.
        for (const auto& l : gw::Log::lines()) EXPECT_NO_THROW((void)gw::Json(l.text).dump());
    }
}

TEST_F(SettingsFile, ACopyOutlivesAFailedSaveAndASecondDamagedFile) {
    write("{\"volume\": ");
    {
        gw::Settings s(file);
        s.setInt("volume", 3);
        {
            // The limit lasts until the end of the block. The JSON for one setting is longer than
            // 4 bytes, so the write fails, and the save after the block succeeds again.
            const support::FileSizeLimit full(4);  // the next save cannot write its temporary file
            EXPECT_FALSE(s.save());
        }
        EXPECT_TRUE(gw::Log::contains("settings not saved"));
        EXPECT_EQ(read(file), "{\"volume\": ");  // untouched
        ASSERT_TRUE(s.save());
    }
    // The successful save has replaced the damaged file by now, which leaves the copy as the only
    // place with the old bytes.
    ASSERT_EQ(damagedCopies().size(), 1u);
    const fs::path first = damagedCopies()[0];
    EXPECT_EQ(read(first), "{\"volume\": ");

    write("{\"other\": ");  // damaged again, differently, in the same second
    { gw::Settings s(file); }
    // Two copies made within one second must still get different names, or the second would
    // overwrite the first.
    ASSERT_EQ(damagedCopies().size(), 2u);
    EXPECT_EQ(read(first), "{\"volume\": ");  // not replaced by the second

    { gw::Settings s(file); }  // the same damaged bytes at the next start: no third copy
    EXPECT_EQ(damagedCopies().size(), 2u);
}

TEST_F(SettingsFile, AnUnreadableFileIsReportedAndNeverOverwritten) {
    // A folder in the file's place makes reading fail for every user.
    fs::create_directory(file);  // exists, cannot be read as a file (permissions do not stop root)
    gw::Settings s(file);
    EXPECT_TRUE(gw::Log::contains("cannot read"));
    EXPECT_FALSE(s.writable());
    s.setInt("volume", 3);
    // A store that could not read its file refuses to save, since it cannot know what it would
    // overwrite.
    EXPECT_FALSE(s.save());
    EXPECT_TRUE(fs::is_directory(file));
}

TEST_F(SettingsFile, AValueNestedTooDeepIsRefused) {
    gw::Settings s(file);
    gw::Json deep = gw::Json::array();
    // Each round wraps the value in one more array, giving 1001 levels around nothing. set() must
    // refuse it and leave no entry behind, while the two levels below are accepted.
    for (int i = 0; i < 1000; ++i) deep = gw::Json::array({std::move(deep)});
    EXPECT_FALSE(s.set("deep", std::move(deep)));
    EXPECT_FALSE(s.has("deep"));
    EXPECT_TRUE(s.set("shallow", gw::Json::array({gw::Json::array()})));
}

TEST_F(SettingsFile, TheWriterReplacesWholeFilesAndCreatesFolders) {
    // Neither of the two folders above the file exists yet, so the first write has to create both.
    const std::string nested = (dir / "progress" / "campaign" / "slot1.json").string();
    std::string err;
    ASSERT_TRUE(gw::writeFileAtomic(nested, "first", &err)) << err;
    ASSERT_TRUE(gw::writeFileAtomic(nested, "second", &err)) << err;
    // The longer second text alone would not prove a replacement, but an exact match shows that
    // nothing of the first was kept.
    EXPECT_EQ(read(nested), "second");

    EXPECT_FALSE(gw::writeFileAtomic((dir / "progress").string(), "x", &err));  // a folder, not a file
    EXPECT_NE(err.find("not a regular file"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(dir / "progress"));
}

TEST_F(SettingsFile, WritersOfOneFileAtOnceTakeTurns) {
    // Two copies of the game writing the same sprite-cache entry: every write succeeds, and a
    // reader only ever sees one writer's whole file.
    const std::string shared = (dir / "cache" / "entry.gws").string();
    constexpr int kWriters = 6, kRounds = 20;
    constexpr size_t kSize = 256 * 1024;
    // Atomic because all the threads count into them. The expectations wait until the threads have
    // been joined.
    std::atomic<int> failed{0}, mixed{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            // Each writer fills its file with one letter of its own, 'a' to 'f', so a mixture of
            // two writers shows as a second letter.
            const std::string bytes(kSize, char('a' + w));
            for (int r = 0; r < kRounds; ++r) {
                if (!gw::writeFileAtomic(shared, bytes)) ++failed;
                // The thread has just written the file, so it exists, but the content may already
                // be another writer's. Any whole file counts as good; a short one or one with two
                // letters does not.
                const std::string seen = read(shared);
                if (seen.size() != kSize || seen.find_first_not_of(seen[0]) != std::string::npos) ++mixed;
            }
        });
    for (auto& t : writers) t.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(mixed.load(), 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "cache"), fs::directory_iterator()), 1) << "no temporary file left";
}

TEST_F(SettingsFile, TwoStoresOnOneFileKeepEachOthersChanges) {
    gw::Settings a(file), b(file);  // two games, both started before either saved
    // With Merge::Highest a save keeps the better of the stored and the new value, and true ranks
    // above false.
    a.setInt("stars", 3, gw::Settings::Merge::Highest);
    a.setBool("open", true, gw::Settings::Merge::Highest);
    ASSERT_TRUE(a.save());
    b.setFloat("volume", 0.5f);
    b.setInt("stars", 1, gw::Settings::Merge::Highest);  // a worse result does not lower the best
    b.setBool("open", false, gw::Settings::Merge::Highest);
    // Store b read the file before a saved, so it has to take in a's changes here: stars stay at 3
    // against its own 1, and open stays true.
    ASSERT_TRUE(b.save());
    EXPECT_EQ(b.getInt("stars"), 3) << "after its save a store holds the file's merged content";
    const gw::Settings fresh(file);
    EXPECT_EQ(fresh.getInt("stars"), 3);
    EXPECT_TRUE(fresh.getBool("open"));
    EXPECT_FLOAT_EQ(fresh.getFloat("volume"), 0.5f);

    // A plain change replaces, and a removal removes, only its own key.
    a.setInt("stars", 1);
    // Store a never set a volume itself; the key came into the file through b. The removal must
    // still take effect when a saves.
    a.remove("volume");
    ASSERT_TRUE(a.save());
    const gw::Settings after(file);
    EXPECT_EQ(after.getInt("stars"), 1);
    EXPECT_FALSE(after.has("volume"));
    EXPECT_TRUE(after.getBool("open"));
}

TEST_F(SettingsFile, SavesThatKeepFailingAreReportedOnce) {
    // As with a full or read-only per-user folder: every click of a setting saves, and fails.
    gw::Settings s(file);
    // Stays in force to the end of the test, so all five saves fail. Each has to return false,
    // while the log gets a single line.
    const support::FileSizeLimit full(1);
    for (int click = 0; click < 5; ++click) {
        s.setInt("volume", click);
        EXPECT_FALSE(s.save());
    }
    size_t said = 0;
    for (const auto& l : gw::Log::lines()) said += l.text.find("settings not saved") != std::string::npos;
    EXPECT_EQ(said, 1u);
}

TEST_F(SettingsFile, TheEngineCreatesAMissingPerUserFolder) {
    gw::EngineConfig cfg;
    cfg.dataDir = GW_TEST_DATA_DIR;
    // Two levels are missing, and the engine's constructor has to create both. The save at the end
    // shows that its settings can then be written there.
    cfg.persistentDir = (dir / "new" / "user").string();
    gw::Engine engine(cfg);
    EXPECT_TRUE(fs::is_directory(dir / "new" / "user"));
    engine.settings().setBool("seen", true);
    EXPECT_TRUE(engine.settings().save());
}

}  // namespace
