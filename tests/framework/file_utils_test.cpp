/*
 * Runs the static helpers of BrelFileUtils against the real file system. The fixture gives each of
 * its tests a randomly named folder under the temporary directory; a test lays out a small tree
 * with put(), calls a helper and looks at the result with get() or std::filesystem. get() itself
 * goes through ReadAllTextIfExists, which gives empty text for a missing file, so an expected
 * non-empty text also proves that the file is there. The path tests at the end do without the
 * fixture and compare returned values, the URL test against the folders of an engine built for
 * each platform.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "framework/BrelFileUtils.h"
#include "platform/log.h"
#include "support/test_scene.h"

namespace fs = std::filesystem;
using BrelFramework::BrelFileUtils;
using CopyMode = BrelFramework::BrelFileUtils::CopyMode;

namespace {

class FileUtils : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        root = fs::temp_directory_path() / ("gw-fileutils-" + std::to_string(rd()));
        fs::create_directories(root);
        // The log is shared by the whole process, so a message left by an earlier test could
        // otherwise satisfy a later Log::contains.
        gw::Log::clear();
    }
    void TearDown() override {
        // With an error_code the calls below report failure instead of throwing, so a folder that
        // cannot be removed does not fail the test.
        std::error_code ec;
        fs::permissions(root / "locked", fs::perms::owner_all, ec);
        fs::remove_all(root, ec);
    }
    std::string p(const std::string& rel) const { return (root / rel).string(); }
    void put(const std::string& rel, const std::string& text) const {
        fs::create_directories((root / rel).parent_path());
        // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
        // statement, so the text is on disk before the next call reads it.
        std::ofstream(root / rel, std::ios::binary) << text;
    }
    std::string get(const std::string& rel) const { return BrelFileUtils::ReadAllTextIfExists(p(rel)); }
    fs::path root;
};

TEST_F(FileUtils, MoveAndCopyReplaceTheDestinationAndIgnoreAMissingSource) {
    put("a.txt", "new");
    put("b.txt", "old");
    BrelFileUtils::MoveFile(p("a.txt"), p("b.txt"));
    EXPECT_EQ(get("b.txt"), "new");
    EXPECT_FALSE(fs::exists(p("a.txt")));

    // A missing source must leave the destination alone; a helper that deleted b.txt before
    // looking for the source would fail here.
    BrelFileUtils::MoveFile(p("missing.txt"), p("b.txt"));
    BrelFileUtils::CopyFile(p("missing.txt"), p("b.txt"));
    EXPECT_EQ(get("b.txt"), "new");

    put("c.txt", "copied");
    BrelFileUtils::CopyFile(p("c.txt"), p("b.txt"));
    EXPECT_EQ(get("b.txt"), "copied");
    EXPECT_EQ(get("c.txt"), "copied");
}

TEST_F(FileUtils, CopyDirectoryMergeWithoutOverrideFailsOnAnExistingFileButReplaceSucceeds) {
    put("src/x.txt", "from source");
    put("src/sub/deep.txt", "deep");
    put("dst/x.txt", "already there");
    put("dst/keep.txt", "kept");

    // The two flags are override and recursive. x.txt exists on both sides, so the merge throws;
    // whether sub was copied before that is left open, and the next call has to cope with either
    // state.
    EXPECT_THROW(BrelFileUtils::CopyDirectory(p("src"), p("dst"), CopyMode::MERGE, false, true), fs::filesystem_error);
    EXPECT_EQ(get("dst/x.txt"), "already there");

    BrelFileUtils::CopyDirectory(p("src"), p("dst"), CopyMode::MERGE, true, true);
    EXPECT_EQ(get("dst/x.txt"), "from source");
    EXPECT_EQ(get("dst/keep.txt"), "kept");
    EXPECT_EQ(get("dst/sub/deep.txt"), "deep");

    put("dst2/x.txt", "already there");
    put("dst2/stale.txt", "stale");
    // REPLACE succeeds with override false because the old content of dst2 goes first, stale.txt
    // included.
    BrelFileUtils::CopyDirectory(p("src"), p("dst2"), CopyMode::REPLACE, false, false);
    EXPECT_EQ(get("dst2/x.txt"), "from source");
    EXPECT_FALSE(fs::exists(p("dst2/stale.txt")));
    EXPECT_FALSE(fs::exists(p("dst2/sub"))) << "not recursive";

    BrelFileUtils::CopyDirectory(p("nowhere"), p("dst3"), CopyMode::REPLACE, true, true);
    EXPECT_FALSE(fs::exists(p("dst3")));
}

TEST_F(FileUtils, DirectoryOperations) {
    put("d/f.txt", "1");
    put("d/sub/g.txt", "2");
    BrelFileUtils::ClearDirectory(p("d"));
    EXPECT_TRUE(fs::is_directory(p("d")));
    EXPECT_TRUE(fs::is_empty(p("d")));

    put("d/f.txt", "1");
    // The folder exists and holds a file again: the call has to empty it, not accept it as it is.
    BrelFileUtils::CreateNewDirectory(p("d"));
    EXPECT_TRUE(fs::is_empty(p("d")));

    put("m/f.txt", "moved");
    put("target/old.txt", "old");
    // The target is not empty, a case in which a plain rename fails; its old content has to go,
    // not be merged.
    BrelFileUtils::MoveDirectory(p("m"), p("target"));
    EXPECT_EQ(get("target/f.txt"), "moved");
    EXPECT_FALSE(fs::exists(p("target/old.txt")));
    put("m2/f.txt", "x");
    BrelFileUtils::MoveDirectory(p("m2"), p("new/parent/here"));
    EXPECT_EQ(get("new/parent/here/f.txt"), "x");

    BrelFileUtils::CreateParentDirectoriesIfNotExists(p("a/b/c.txt"));
    EXPECT_TRUE(fs::is_directory(p("a/b")));
    EXPECT_FALSE(fs::exists(p("a/b/c.txt")));

    BrelFileUtils::DeleteDirectoryIfExists(p("a"));
    BrelFileUtils::DeleteDirectoryIfExists(p("a"));  // missing: nothing
    BrelFileUtils::DeleteFileIfExists(p("nothing.txt"));
    EXPECT_FALSE(fs::exists(p("a")));
}

TEST_F(FileUtils, ReadingMissingFilesGivesEmptyTextAndNoBytes) {
    EXPECT_EQ(BrelFileUtils::ReadAllTextIfExists(p("missing.txt")), "");
    EXPECT_FALSE(BrelFileUtils::ReadAllBytesIfExists(p("missing.txt")).has_value());
    // An empty file must stay distinct from a missing one: an optional holding zero bytes against
    // no value.
    put("empty.bin", "");
    auto bytes = BrelFileUtils::ReadAllBytesIfExists(p("empty.bin"));
    ASSERT_TRUE(bytes.has_value());
    EXPECT_TRUE(bytes->empty());
}

TEST_F(FileUtils, WritesCreateTheirFolderAndLogFailuresInsteadOfThrowing) {
    BrelFileUtils::WriteAllText(p("new/dir/t.txt"), "héllo", false);
    EXPECT_EQ(get("new/dir/t.txt"), "héllo");
    BrelFileUtils::WriteAllText(p("bom.txt"), "x", BrelFileUtils::Encoding::UTF8WithBOM, false);
    // The BOM is the three bytes EF BB BF. The last escape ends at x because x is no hex digit; a
    // text starting with a to f would be swallowed by it.
    EXPECT_EQ(get("bom.txt"), "\xEF\xBB\xBFx");
    BrelFileUtils::WriteAllBytes(p("other/b.bin"), {0, 1, 255}, true);
    EXPECT_EQ(BrelFileUtils::ReadAllBytesIfExists(p("other/b.bin")), (std::vector<uint8_t>{0, 1, 255}));

    // A file where the folder should be: the write fails, is logged, and nothing is thrown.
    put("blocker", "a file");
    EXPECT_NO_THROW(BrelFileUtils::WriteAllText(p("blocker/t.txt"), "x", false));
    EXPECT_TRUE(gw::Log::contains("blocker/t.txt"));
    EXPECT_EQ(get("blocker"), "a file");
}

TEST(FileUtilsPaths, RelativePath) {
    const fs::path a = fs::temp_directory_path() / ("gw-rel-" + std::to_string(std::random_device{}()));
    // b has to exist on disk, since a base that is no directory is replaced by its parent folder.
    fs::create_directories(a / "b");
    const std::string file = (a / "b" / "c.txt").string();
    EXPECT_EQ(BrelFileUtils::GetRelativePath(a.string(), file, true), "b/c.txt");
    EXPECT_EQ(BrelFileUtils::GetRelativePath(a.string() + "/", file, false), "b/c.txt");
    // A base that is not a directory stands for its folder, as with links.
    EXPECT_EQ(BrelFileUtils::GetRelativePath((a / "x.txt").string(), file, true), "b/c.txt");
    // Here the base is a real directory, so the path climbs out of it: from a/b to a/d.txt is one
    // step up. Neither file has to exist.
    EXPECT_EQ(BrelFileUtils::GetRelativePath((a / "b").string(), (a / "d.txt").string(), true), "../d.txt");
    EXPECT_THROW(BrelFileUtils::GetRelativePath("", file, true), std::invalid_argument);
    // Caught by hand because the message is checked too: it must name the offending argument.
    // Without the ADD_FAILURE a call that threw nothing would pass.
    try {
        BrelFileUtils::GetRelativePath(a.string(), "", true);
        ADD_FAILURE() << "no error for an empty path";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("path"), std::string::npos);
    }
    fs::remove_all(a);
}

TEST(FileUtilsPaths, FileExtensionIgnoresCase) {
    // Case is ignored on both sides, but the extension is compared whole, so .jpeg does not match
    // .jpg. A name without a dot has no extension, and an empty list matches nothing.
    struct Case {
        const char* path;
        std::vector<std::string> exts;
        bool expected;
    } cases[] = {
        {"Photo.PNG", {".png", ".jpg"}, true},
        {"photo.jpg", {".png", ".JPG"}, true},
        {"photo.jpeg", {".png", ".jpg"}, false},
        {"png", {".png"}, false},
        {"photo.png", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(BrelFileUtils::IsFileExtensionIn(c.path, c.exts), c.expected);
    }
}

// The prefix depends on both platform and folder: none on desktop, the persistent folder on
// Android, the streaming assets on iPhone.
TEST(FileUtilsPaths, UrlsAreFileUrlsOnlyWhereThePlatformWantsThem) {
    support::TestScene desktop;
    EXPECT_EQ(BrelFileUtils::GetStreamingAssetsURL(desktop.engine()), desktop.engine().dataPath());
    EXPECT_EQ(BrelFileUtils::GetPersistentDataURL(desktop.engine()), desktop.engine().persistentDataPath());
    support::TestScene android(GW_TEST_DATA_DIR, 1, gw::Platform::Android);
    EXPECT_EQ(BrelFileUtils::GetStreamingAssetsURL(android.engine()), android.engine().dataPath());
    EXPECT_EQ(BrelFileUtils::GetPersistentDataURL(android.engine()), "file://" + android.engine().persistentDataPath());
    support::TestScene iphone(GW_TEST_DATA_DIR, 1, gw::Platform::IPhone);
    EXPECT_EQ(BrelFileUtils::GetStreamingAssetsURL(iphone.engine()), "file://" + iphone.engine().dataPath());
}

}  // namespace
