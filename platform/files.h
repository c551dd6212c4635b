#pragma once
// The one writer for every file the game writes (settings, campaign progress, saved wave sets,
// caches), and the matching reader for per-user files.
//
// Contract of writeFileAtomic: after it returns, and after a crash or a power cut at any moment
// during it, `path` holds either its old bytes or the new ones, never a mix and never nothing.
// It writes a temporary file beside `path`, syncs it to disk, renames it over `path` and then
// syncs the folder so that the rename itself is on disk. Missing parent folders are created.
// Writers of the same `path` at once (threads, or two copies of the game) take turns on the
// temporary file, so each write succeeds whole and a reader sees one writer's bytes.
// On failure `path` is left as it was, the temporary file is removed, and the reason (naming the
// file) is returned; nothing is thrown.
#include <string>
#include <string_view>

namespace gw {

/// Replaces the whole of `path` with `bytes` (see the contract above). False on failure, with
/// `error` (when given) set to one line naming the file and the reason.
bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);

/// Creates `dir` and any missing parents (each new folder synced into its parent). True when it
/// exists as a folder afterwards.
bool createDirectories(const std::string& dir, std::string* error = nullptr);

/// Outcome of reading a per-user file.
struct FileRead {
    enum class Status {
        Ok,          // `bytes` holds the whole file
        Missing,     // no such file: a first run, not an error
        Unreadable,  // it exists but could not be read (permissions, a folder, an I/O error)
    };
    Status status = Status::Missing;
    std::string bytes;
    std::string error;  // why, for Unreadable
};

/// Reads the whole of a per-user file (not game data: that comes through Assets).
FileRead readFile(const std::string& path);

}  // namespace gw
