/*
 * Wraps std::filesystem in helpers that first test whether the source or target exists and then
 * act. Reads go through readAll, which throws on failure. The public write methods hand a lambda
 * to Write, which prepares the folder, runs it and catches what it throws; the lambda calls
 * writeAll, so the bytes reach the disk through one function. Copying and moving build on the
 * delete and create helpers, and the source is tested before the target is touched, so a missing
 * source leaves an existing target as it was.
 */
#include "framework/BrelFileUtils.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"

namespace fs = std::filesystem;

namespace BrelFramework {

namespace {

// The empty path is ruled out first. Links are followed, so a link to a regular file counts as a
// file.
bool isFile(const std::string& path) { return !path.empty() && fs::is_regular_file(fs::path(path)); }
bool isDirectory(const std::string& path) { return !path.empty() && fs::is_directory(fs::path(path)); }

std::string lower(std::string s) {
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF, which bytes above 127 become where char is signed. Folding goes byte by byte, so
    // multi-byte UTF-8 letters are not handled as letters.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Reads a whole file; a file that exists but cannot be read is an error for the caller.
std::string readAll(const fs::path& p) {
    // Binary mode keeps line endings and a leading byte order mark exactly as stored.
    std::ifstream in(p, std::ios::binary);
    if (!in) throw fs::filesystem_error("cannot open file for reading", p, std::make_error_code(std::errc::io_error));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every write goes through the game's one durable writer; its failure becomes the error that
// Write() logs.
void writeAll(const fs::path& p, const char* data, size_t size) {
    std::string err;
    if (!gw::writeFileAtomic(p.string(), std::string_view(data, size), &err)) throw std::runtime_error(err);
}

bool hostWantsFileUrlInEditor() {
#if defined(__APPLE__) || defined(_WIN32)
    return true;
#else
    return false;
#endif
}

}  // namespace

void BrelFileUtils::DeleteFileIfExists(const std::string& path) {
    if (isFile(path)) fs::remove(path);
}

void BrelFileUtils::DeleteDirectoryIfExists(const std::string& dirPath) {
    // If the path is a link to a directory, remove_all deletes the link and not the directory
    // behind it.
    if (isDirectory(dirPath)) fs::remove_all(dirPath);
}

void BrelFileUtils::MoveFile(const std::string& sourceFilePath, const std::string& destFilePath) {
    if (!isFile(sourceFilePath)) return;
    DeleteFileIfExists(destFilePath);
    std::error_code ec;
    // The error_code form does not throw, which lets a move between volumes be told apart from
    // real failures.
    fs::rename(sourceFilePath, destFilePath, ec);
    if (ec == std::errc::cross_device_link) {  // another volume: copy, then remove the source
        fs::copy_file(sourceFilePath, destFilePath, fs::copy_options::overwrite_existing);
        // Removed only after the copy has succeeded; a failed copy throws first and the source
        // stays.
        fs::remove(sourceFilePath);
    } else if (ec) {
        throw fs::filesystem_error("cannot move file", sourceFilePath, destFilePath, ec);
    }
}

void BrelFileUtils::CopyFile(const std::string& sourceFilePath, const std::string& destFilePath) {
    if (!isFile(sourceFilePath)) return;
    // copy_file without options fails on an existing target, so the old file has to go first.
    DeleteFileIfExists(destFilePath);
    fs::copy_file(sourceFilePath, destFilePath);
}

void BrelFileUtils::CreateDirectoryIfNotExists(const std::string& dirPath) {
    if (!isDirectory(dirPath)) fs::create_directories(dirPath);
}

void BrelFileUtils::CreateParentDirectoriesIfNotExists(const std::string& filePath) {
    // Made absolute first, because a bare name such as "save.txt" has an empty parent path; this
    // way its parent is the current directory.
    const fs::path parent = fs::absolute(fs::path(filePath)).parent_path();
    if (!fs::is_directory(parent)) fs::create_directories(parent);
}

void BrelFileUtils::CreateNewDirectory(const std::string& dirPath) {
    DeleteDirectoryIfExists(dirPath);
    fs::create_directories(dirPath);
}

void BrelFileUtils::ClearDirectory(const std::string& dirPath) {
    if (!isDirectory(dirPath)) return;
    // Entries are collected before anything is deleted, so the directory does not change under the
    // iterator.
    std::vector<fs::path> files, dirs;
    for (const auto& entry : fs::directory_iterator(dirPath)) {
        // A link to a directory goes with the files: only the link is removed and its target keeps
        // its contents.
        if (entry.is_directory() && !entry.is_symlink())
            dirs.push_back(entry.path());
        else
            files.push_back(entry.path());
    }
    for (const auto& f : files) fs::remove(f);
    for (const auto& d : dirs) fs::remove_all(d);
}

void BrelFileUtils::MoveDirectory(const std::string& sourceDirName, const std::string& destDirName) {
    if (!isDirectory(sourceDirName)) return;
    // Renaming onto a directory that still has contents fails, so the old target is removed.
    // Otherwise the parent may be missing and is created. Unlike MoveFile, there is no copy for
    // another volume: the rename throws.
    if (isDirectory(destDirName))
        fs::remove_all(destDirName);
    else
        CreateParentDirectoriesIfNotExists(destDirName);
    fs::rename(sourceDirName, destDirName);
}

void BrelFileUtils::CopyDirectory(const std::string& sourceDirName, const std::string& destDirName, CopyMode copyMode,
                                  bool overrideFile, bool recursive) {
    if (!isDirectory(sourceDirName)) return;
    // REPLACE starts from an empty target, so overrideFile makes a difference only with MERGE,
    // where files found only in the target are kept.
    if (copyMode == CopyMode::REPLACE)
        CreateNewDirectory(destDirName);
    else
        CreateDirectoryIfNotExists(destDirName);
    const fs::path dest(destDirName);
    std::vector<fs::path> subdirs;
    for (const auto& entry : fs::directory_iterator(sourceDirName)) {
        if (entry.is_directory()) {
            subdirs.push_back(entry.path());
        } else if (entry.is_regular_file()) {
            fs::copy_file(entry.path(), dest / entry.path().filename(),
                          overrideFile ? fs::copy_options::overwrite_existing : fs::copy_options::none);
        }
    }
    if (!recursive) return;
    // The mode is passed down: with MERGE, subdirectories already in the target are merged as
    // well.
    for (const auto& sub : subdirs) CopyDirectory(sub.string(), (dest / sub.filename()).string(), copyMode, true, true);
}

std::string BrelFileUtils::ReadAllTextIfExists(const std::string& path) {
    // A missing file and an empty one both give ""; ReadAllBytesIfExists tells them apart, with
    // nullopt for the first and an empty vector for the second.
    if (!isFile(path)) return {};
    return readAll(path);
}

std::optional<std::vector<uint8_t>> BrelFileUtils::ReadAllBytesIfExists(const std::string& path) {
    if (!isFile(path)) return std::nullopt;
    const std::string raw = readAll(path);
    return std::vector<uint8_t>(raw.begin(), raw.end());
}

void BrelFileUtils::SetNoBackupFlag(const std::string& /*path*/) {}

std::string BrelFileUtils::GetStreamingAssetsURL(const gw::Engine& engine) {
    const bool url = (engine.platform() == gw::Platform::Editor && hostWantsFileUrlInEditor()) ||
                     engine.platform() == gw::Platform::IPhone;
    return (url ? "file://" : "") + engine.dataPath();
}

std::string BrelFileUtils::GetPersistentDataURL(const gw::Engine& engine) {
    const bool url = (engine.platform() == gw::Platform::Editor && hostWantsFileUrlInEditor()) ||
                     engine.platform() == gw::Platform::IPhone || engine.platform() == gw::Platform::Android;
    return (url ? "file://" : "") + engine.persistentDataPath();
}

std::string BrelFileUtils::GetRelativePath(const std::string& relativeTo, const std::string& path,
                                           bool replaceDirectorySeparatorChar) {
    if (relativeTo.empty()) throw std::invalid_argument("relativeTo must not be empty");
    if (path.empty()) throw std::invalid_argument("path must not be empty");
    // As with URLs: a directory base is the directory itself, a file base stands for its folder.
    const fs::path base = fs::absolute(fs::path(relativeTo)).lexically_normal();
    // A base that does not exist counts as a file. For the path "/a/c/d.txt", an existing
    // directory "/a/b" gives "../c/d.txt", while a file "/a/b.txt" gives "c/d.txt".
    const fs::path baseDir = fs::is_directory(base) ? base : base.parent_path();
    const fs::path full = fs::absolute(fs::path(path)).lexically_normal();
    fs::path rel = full.lexically_relative(baseDir);
    if (rel.empty()) return full.string();  // no common root: the full path, as for differing schemes
    // A path equal to the base directory gives "" and not ".". The separators are forward slashes
    // until the next step, which changes them only on Windows.
    std::string out = rel == "." ? std::string() : rel.generic_string();
    if (replaceDirectorySeparatorChar) out = fs::path(out).make_preferred().string();
    return out;
}

bool BrelFileUtils::IsFileExtensionIn(const std::string& path, const std::vector<std::string>& extensions) {
    const std::string p = lower(path);
    for (const auto& ext : extensions) {
        const std::string e = lower(ext);
        // The size test keeps the subtraction from wrapping when the path is shorter than the
        // extension. This is a plain suffix test: "png" without a dot also matches "xpng", and an
        // empty extension matches every path.
        if (p.size() >= e.size() && p.compare(p.size() - e.size(), e.size(), e) == 0) return true;
    }
    return false;
}

void BrelFileUtils::WriteAllText(const std::string& path, const std::string& contents, Encoding encoding,
                                 bool /*setNoBackupFlagOnIOS*/) {
    Write(path, false, [&] {
        // The mark adds three bytes, so "hi" is written as five. The contents are not converted
        // and must already be UTF-8.
        std::string data = encoding == Encoding::UTF8WithBOM ? std::string("\xEF\xBB\xBF") + contents : contents;
        writeAll(path, data.data(), data.size());
    });
}

void BrelFileUtils::WriteAllText(const std::string& path, const std::string& contents, bool /*setNoBackupFlagOnIOS*/) {
    Write(path, false, [&] { writeAll(path, contents.data(), contents.size()); });
}

void BrelFileUtils::WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes,
                                  bool /*setNoBackupFlagOnIOS*/) {
    Write(path, false, [&] { writeAll(path, reinterpret_cast<const char*>(bytes.data()), bytes.size()); });
}

void BrelFileUtils::Write(const std::string& path, bool /*setNoBackupFlagOnIOS*/, const std::function<void()>& action) {
    try {
        const fs::path dir = fs::path(path).parent_path();
        // A bare file name has no parent, and create_directories is not called with an empty path.
        if (!dir.empty() && !fs::is_directory(dir)) fs::create_directories(dir);
        action();
    } catch (const std::exception& e) {
        // The log is the only sign of failure; callers get no result to test.
        gw::Log::error("could not write '" + path + "': " + e.what());
    }
}

}  // namespace BrelFramework
