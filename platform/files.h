#pragma once
// The one writer for every file the game writes (settings, campaign progress, saved wave sets,
// caches), and the one bounded reader for per-user files.
//
// Contract of writeFileAtomic:
// - It never follows a link and never writes into an existing file: the bytes go into a new
//   temporary file beside `path` (created with O_EXCL | O_NOFOLLOW, mode 0600, under a name of
//   its own for every write: "<name>.tmp-<pid>-<random>"), which is synced and then renamed
//   over `path`. A link planted at `path` itself is replaced, its target left alone.
// - After it returns, and after a crash or a power cut at any moment during it, `path` holds
//   either its old bytes or the new ones, never a mix and never nothing. Several writers of one
//   `path` at once (threads, or copies of the game) each publish whole bytes; the last wins.
// - Failure before the rename (no folder, no temporary file, a short write, a failed sync, a
//   failed rename, `path` is a folder, a device or a pipe): false, `path` as it was, the
//   temporary file removed, `error` one line naming the file and the reason.
// - The rename done but the folder not synced after it: true, `path` holds the new bytes, but a
//   power cut may still bring back the old ones; `error` (when given) says so in one line.
// - A temporary file left by a kill is removed by removeLeftoverTemporaries at the next start.
// Missing parent folders are created. Nothing is thrown.
#include <cstdint>
#include <string>
#include <string_view>

namespace gw {

/// Replaces the whole of `path` with `bytes` (see the contract above). False on failure, with
/// `error` (when given) set to one line naming the file and the reason; true with `error` set
/// when the new bytes are in place but their folder could not be synced.
bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);

/// Creates `dir` and any missing parents (each new folder synced into its parent). True when it
/// exists as a folder afterwards.
bool createDirectories(const std::string& dir, std::string* error = nullptr);

/// Removes, anywhere under `dir`, the temporary files of writers that are no longer running
/// (left by a kill or a power cut during a write), and the fixed "<file>.tmp" names older
/// versions of the game used. Returns how many it removed.
int removeLeftoverTemporaries(const std::string& dir);

/// True for a name writeFileAtomic gives its temporary files.
bool isTemporaryName(std::string_view fileName);

/// Outcome of reading a per-user file.
struct FileRead {
    enum class Status {
        Ok,          // `bytes` holds the whole file
        Missing,     // no such file: a first run, not an error
        Unreadable,  // it exists but could not be read (permissions, an I/O error)
        NotAFile,    // a folder, a pipe, a device or a socket: never opened for reading
        TooLarge,    // larger than the bound given: nothing was read past it
    };
    Status status = Status::Missing;
    std::string bytes;
    std::string error;  // why, for every status but Ok and Missing (one line naming the file)
};

/// Reads the whole of a per-user file (not game data: that comes through Assets) of at most
/// `maxBytes` bytes (the bounds are in platform/limits.h). The file is looked at before it is
/// opened: only a regular file is read, so a pipe or a device never blocks nor floods the game.
FileRead readFile(const std::string& path, uint64_t maxBytes);

}  // namespace gw
