// Durable whole-file writes on POSIX file systems (desktop Linux and Android).
#include "platform/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/app.h"

namespace gw {

namespace {

std::string reason(const std::string& what, const std::string& path, int err) {
    return what + " '" + path + "': " + std::strerror(err);
}

void setError(std::string* out, std::string text) {
    if (out) *out = std::move(text);
}

std::string parentOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Makes a change to the entries of `dir` (a new file name, a rename) durable.
int syncFolder(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = 0;
    // Some file systems cannot sync a folder at all; their renames are as durable as they get.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) err = errno;
    ::close(fd);
    return err;
}

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    return true;
}

constexpr std::string_view kTmpMark = ".tmp-";

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// 64 bits from the system's generator (getentropy: the kernel's, or the browser's in the web
// build); the clock and a counter should it be unavailable (the name need not be secret: O_EXCL
// refuses anything already there, a planted link included).
uint64_t randomBits() {
    uint64_t v = 0;
    if (::getentropy(&v, sizeof v) == 0) return v;
    static std::atomic<uint64_t> counter{0};
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_nsec) * 0x9E3779B97F4A7C15ull ^ uint64_t(ts.tv_sec) ^ (++counter << 48);
}

// Creates a new temporary file beside `path`: never an existing file, never through a link.
// -1 on failure, with `error`.
int createTemporary(const std::string& path, std::string& tmp, std::string* error) {
    for (int attempt = 0;; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, "%.*s%ld-%016llx", int(kTmpMark.size()), kTmpMark.data(),
                      long(::getpid()), static_cast<unsigned long long>(randomBits()));
        tmp = path + suffix;
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
        if (errno == EEXIST && attempt < 16) continue;
        // Named by the target, not the random name: a fault met at every save reads the same.
        setError(error, reason("cannot create a temporary file for", path, errno));
        return -1;
    }
}

}  // namespace

bool isTemporaryName(std::string_view name) {
    // "<name>.tmp-<pid>-<16 hex digits>"
    const size_t mark = name.rfind(kTmpMark);
    if (mark == std::string_view::npos || mark == 0) return false;
    const std::string_view rest = name.substr(mark + kTmpMark.size());
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || rest.size() - dash - 1 != 16) return false;
    for (size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (i == dash) continue;
        if (i < dash ? !std::isdigit(static_cast<unsigned char>(c)) : !std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

int removeLeftoverTemporaries(const std::string& dir) {
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code ec;
    // Links to folders are not followed: nothing outside `dir` is looked at, let alone removed.
    for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (it.depth() > 8) {
            it.disable_recursion_pending();
            continue;
        }
        std::error_code e2;
        if (it->is_directory(e2) && !it->is_symlink(e2)) continue;
        const std::string name = it->path().filename().string();
        bool leftover = false;
        if (isTemporaryName(name)) {
            // A writer still running (another copy of the game on this folder) keeps its file.
            const std::string_view rest = std::string_view(name).substr(name.rfind(kTmpMark) + kTmpMark.size());
            const long pid = std::strtol(std::string(rest.substr(0, rest.find('-'))).c_str(), nullptr, 10);
            leftover = pid > 0 && pid != long(::getpid()) && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
        } else {
            leftover = name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
        }
        // unlink removes a link itself, never what it points at.
        if (leftover && ::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

bool createDirectories(const std::string& dir, std::string* error) {
    if (dir.empty()) {
        setError(error, "cannot create a folder with an empty name");
        return false;
    }
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        setError(error, "cannot create folder '" + dir + "': a file of that name is in the way");
        return false;
    }
    const std::string parent = parentOf(dir);
    if (parent != dir && !createDirectories(parent, error)) return false;
    if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
        setError(error, reason("cannot create folder", dir, errno));
        return false;
    }
    if (const int err = syncFolder(parent); err != 0) {
        setError(error, reason("cannot sync folder", parent, err));
        return false;
    }
    return true;
}

bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
    if (path.empty() || path.back() == '/' || baseName(path).empty()) {
        setError(error, "cannot write '" + path + "': not a file name");
        return false;
    }
    // A rename would replace a folder, a device or a pipe rather than write into it. A link is
    // replaced by the rename, and what it points at is left alone.
    if (struct stat st {}; ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        setError(error, "cannot write '" + path + "': not a regular file");
        return false;
    }
    const std::string dir = parentOf(path);
    if (!createDirectories(dir, error)) return false;

    std::string tmp;
    const int fd = createTemporary(path, tmp, error);
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes);
    int err = ok ? 0 : errno;
    // The data must be on disk before the rename makes it the file, or a power cut could leave
    // a renamed but empty file.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        setError(error, reason("cannot write", path, err));
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        setError(error, reason("cannot replace", path, errno));
        ::unlink(tmp.c_str());
        return false;
    }
    if (const int e = syncFolder(dir); e != 0)
        setError(error, reason("wrote '" + path + "' but cannot sync its folder (a power cut may bring back the old file)",
                               dir, e));
    app::afterDurableWrite();
    return true;
}

FileRead readFile(const std::string& path, uint64_t maxBytes) {
    FileRead r;
    auto fail = [&](FileRead::Status status, std::string why) {
        r.status = status;
        r.bytes.clear();
        r.error = std::move(why);
        return r;
    };
    // Looked at first, so that a pipe is never opened (opening one waits for a writer) and a
    // device or a huge file is never read.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return r;
        return fail(FileRead::Status::Unreadable, reason("cannot open", path, errno));
    }
    if (!S_ISREG(st.st_mode))
        return fail(FileRead::Status::NotAFile, "cannot read '" + path + "': not a regular file");
    const std::string tooLarge = "cannot read '" + path + "': too large (more than " + std::to_string(maxBytes) + " bytes)";
    if (uint64_t(st.st_size) > maxBytes) return fail(FileRead::Status::TooLarge, tooLarge);
    // O_NONBLOCK: should a pipe have been put there since the look, opening it does not wait.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return r;
        return fail(FileRead::Status::Unreadable, reason("cannot open", path, errno));
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return fail(FileRead::Status::NotAFile, "cannot read '" + path + "': not a regular file");
    }
    r.bytes.reserve(size_t(opened.st_size));
    char buf[16384];
    for (;;) {
        // One byte past the bound is asked for, to see a file that grew since the look.
        const uint64_t room = maxBytes + 1 - r.bytes.size();
        const ssize_t n = ::read(fd, buf, size_t(std::min<uint64_t>(sizeof buf, room)));
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            return fail(FileRead::Status::Unreadable, reason("cannot read", path, e));
        }
        r.bytes.append(buf, size_t(n));
        if (r.bytes.size() > maxBytes) {
            ::close(fd);
            return fail(FileRead::Status::TooLarge, tooLarge);
        }
    }
    ::close(fd);
    r.status = FileRead::Status::Ok;
    return r;
}

}  // namespace gw
