// The one writer and the bounded reader of per-user files: what a planted link, a leftover, a
// full disk, a pipe or a device in the folder can and cannot do.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
size_t entriesIn(const fs::path& dir) {
    return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// The pid of a process that has ended, as a killed game's would be.
long deadPid() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return long(child);
}

TEST(Writer, ALinkPlantedAtTheFileOrItsOldTemporaryNameLeavesItsTargetAlone) {
    support::TempFolder dir, outside;
    const fs::path target = outside.path() / "precious";
    put(target, "precious bytes");
    const fs::path file = dir.path() / "settings.json";
    fs::create_symlink(target, file.string() + ".tmp");  // the fixed name earlier versions used
    std::string err;
    ASSERT_TRUE(gw::writeFileAtomic(file.string(), "new", &err)) << err;
    EXPECT_EQ(read(target), "precious bytes");
    EXPECT_EQ(read(file), "new");

    fs::remove(file);
    fs::create_symlink(target, file);  // the file itself a link: the link is replaced
    ASSERT_TRUE(gw::writeFileAtomic(file.string(), "newer", &err)) << err;
    EXPECT_EQ(read(target), "precious bytes");
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(read(file), "newer");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "per-user files are the user's alone";
}

TEST(Writer, AWriteOverALongerLeftoverTemporaryFileGivesJustTheNewBytes) {
    support::TempFolder dir;
    const fs::path file = dir.path() / "waves" / "mine.json";
    fs::create_directories(file.parent_path());
    const std::string longer(5000, 'L');
    const std::string leftover = file.string() + ".tmp-" + std::to_string(deadPid()) + "-00000000deadbeef";
    put(leftover, longer);
    put(file.string() + ".tmp", longer);
    std::string err;
    ASSERT_TRUE(gw::writeFileAtomic(file.string(), "short", &err)) << err;
    EXPECT_EQ(read(file), "short");
    // The next start clears both; a new game's own writes are not leftovers.
    EXPECT_EQ(gw::removeLeftoverTemporaries(dir.str()), 2);
    EXPECT_EQ(entriesIn(file.parent_path()), 1u);
}

TEST(Writer, LeftoversOfARunningWriterAndWhatLinksLeadToAreKept) {
    support::TempFolder dir, outside;
    put(outside.path() / "a.json.tmp", "not ours");
    fs::create_directory_symlink(outside.path(), dir.path() / "linked");
    // A name of a writer still running (this test's parent stands in for another game).
    const fs::path running = dir.path() / ("settings.json.tmp-" + std::to_string(long(getppid())) + "-0123456789abcdef");
    put(running, "in progress");
    put(dir.path() / "notes.tmp.json", "a player's file");
    EXPECT_EQ(gw::removeLeftoverTemporaries(dir.str()), 0);
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(outside.path() / "a.json.tmp"));
    EXPECT_TRUE(fs::exists(dir.path() / "notes.tmp.json"));
}

TEST(Writer, AFailedWriteLeavesNoTemporaryFileAndTheOldFileWhole) {
    support::TempFolder dir;
    const fs::path file = dir.path() / "settings.json";
    put(file, "old bytes");
    std::string err;
    {
        const support::FileSizeLimit full(16);  // as a full disk: the write stops part way
        EXPECT_FALSE(gw::writeFileAtomic(file.string(), std::string(4096, 'n'), &err));
    }
    EXPECT_NE(err.find(file.string()), std::string::npos) << err;
    EXPECT_EQ(read(file), "old bytes");
    EXPECT_EQ(entriesIn(dir.path()), 1u) << "the temporary file is removed";

    // Where a rename would replace something that is not a file, nothing is written at all.
    fs::create_directory(dir.path() / "folder");
    EXPECT_FALSE(gw::writeFileAtomic((dir.path() / "folder").string(), "x", &err));
    EXPECT_NE(err.find("not a regular file"), std::string::npos) << err;
    EXPECT_EQ(entriesIn(dir.path()), 2u);
}

TEST(Reader, OnlyRegularFilesWithinTheBoundAreRead) {
    support::TempFolder dir;
    const fs::path fifo = dir.path() / "fifo", zero = dir.path() / "zero", big = dir.path() / "big",
                   exact = dir.path() / "exact", folder = dir.path() / "folder";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // opening it for reading would wait for a writer
    fs::create_symlink("/dev/zero", zero);       // reading it would never end
    put(big, std::string(101, 'b'));
    put(exact, std::string(100, 'e'));
    fs::create_directory(folder);
    using S = gw::FileRead::Status;
    const struct {
        fs::path path;
        S status;
    } cases[] = {{fifo, S::NotAFile},          {zero, S::NotAFile},  {folder, S::NotAFile},
                 {big, S::TooLarge},           {exact, S::Ok},       {dir.path() / "none", S::Missing}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.filename().string());
        const gw::FileRead r = gw::readFile(c.path.string(), 100);
        EXPECT_EQ(r.status, c.status);
        if (c.status == S::Ok) {
            EXPECT_EQ(r.bytes.size(), 100u);
        }
        if (c.status != S::Ok && c.status != S::Missing) {
            EXPECT_NE(r.error.find(c.path.string()), std::string::npos) << r.error;
            EXPECT_TRUE(r.bytes.empty());
        }
    }
}

}  // namespace
