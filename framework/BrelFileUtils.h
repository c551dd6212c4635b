#pragma once
// Tolerant file and directory operations: a missing source does nothing, a target is
// replaced instead of failing, and the write operations create their folder first and log
// failures instead of throwing. Other file-system errors reach the caller as
// std::filesystem::filesystem_error (or std::invalid_argument for bad arguments).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gw {
class Engine;
}

namespace BrelFramework {

class BrelFileUtils {
public:
    enum class CopyMode {
        MERGE = 0,    // copy into the existing target directory
        REPLACE = 1,  // empty the target directory first
    };
    /// Text encodings for WriteAllText; the other text operations use UTF-8 without a BOM.
    enum class Encoding {
        UTF8,         // no byte order mark
        UTF8WithBOM,  // EF BB BF, then the UTF-8 text
    };

    BrelFileUtils() = delete;

    static void DeleteFileIfExists(const std::string& path);
    static void DeleteDirectoryIfExists(const std::string& dirPath);
    /// Replaces an existing destination; a missing source does nothing.
    static void MoveFile(const std::string& sourceFilePath, const std::string& destFilePath);
    static void CopyFile(const std::string& sourceFilePath, const std::string& destFilePath);
    static void CreateDirectoryIfNotExists(const std::string& dirPath);
    static void CreateParentDirectoriesIfNotExists(const std::string& filePath);
    /// Deletes the directory with everything in it if it exists, then creates it empty.
    static void CreateNewDirectory(const std::string& dirPath);
    /// Removes everything inside the directory; the directory itself stays.
    static void ClearDirectory(const std::string& dirPath);
    static void MoveDirectory(const std::string& sourceDirName, const std::string& destDirName);
    /// Copies the files directly in the source; an existing target file is overwritten only with
    /// `overrideFile` (else the copy throws). Subdirectories, when `recursive`, are always copied
    /// with overriding and recursion on.
    static void CopyDirectory(const std::string& sourceDirName, const std::string& destDirName, CopyMode copyMode,
                              bool overrideFile, bool recursive);
    /// The whole text, or "" when the file does not exist.
    static std::string ReadAllTextIfExists(const std::string& path);
    /// The bytes, or nothing when the file does not exist.
    static std::optional<std::vector<uint8_t>> ReadAllBytesIfExists(const std::string& path);
    /// The keep-out-of-backups mark exists only on iPhone; nothing happens here.
    static void SetNoBackupFlag(const std::string& path);
    /// The read-only data folder, as a "file://" URL where the platform wants one.
    static std::string GetStreamingAssetsURL(const gw::Engine& engine);
    /// The per-user folder, as a "file://" URL where the platform wants one.
    static std::string GetPersistentDataURL(const gw::Engine& engine);
    /// `path` relative to `relativeTo` (a directory, or a file whose folder is the base).
    /// Throws std::invalid_argument naming the empty argument.
    static std::string GetRelativePath(const std::string& relativeTo, const std::string& path,
                                       bool replaceDirectorySeparatorChar);
    /// Case-insensitive test of the path's ending against each extension (".png").
    static bool IsFileExtensionIn(const std::string& path, const std::vector<std::string>& extensions);
    static void WriteAllText(const std::string& path, const std::string& contents, Encoding encoding,
                             bool setNoBackupFlagOnIOS);
    static void WriteAllText(const std::string& path, const std::string& contents, bool setNoBackupFlagOnIOS);
    static void WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes, bool setNoBackupFlagOnIOS);

private:
    /// Creates the folder of `path` and runs `action`; any error is logged, never thrown.
    static void Write(const std::string& path, bool setNoBackupFlagOnIOS, const std::function<void()>& action);
};

}  // namespace BrelFramework
