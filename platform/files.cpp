// Durable whole-file writes on POSIX file systems (desktop Linux and Android).
#include "platform/files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Opens and locks the temporary file `tmp` for one writer. Two writers of the same file at once
// (two copies of the game sharing one cache folder, two worker threads) take turns: a writer that
// got the lock on a file that the one before it has meanwhile renamed into place opens the new
// temporary file instead, so it never truncates the published file. -1 on failure, with `error`.
int lockTemporary(const std::string& tmp, std::string* error) {
    for (;;) {
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            setError(error, reason("cannot create", tmp, errno));
            return -1;
        }
        int r = 0;
        while ((r = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (r != 0) {
            const int e = errno;
            ::close(fd);
            setError(error, reason("cannot lock", tmp, e));
            return -1;
        }
        struct stat locked {}, named {};
        if (::fstat(fd, &locked) == 0 && ::stat(tmp.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
            locked.st_ino == named.st_ino)
            return fd;
        ::close(fd);
    }
}

}  // namespace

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
    if (path.empty() || path.back() == '/') {
        setError(error, "cannot write '" + path + "': not a file name");
        return false;
    }
    // A rename would replace a device or a pipe rather than write into it.
    if (struct stat st {}; ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        setError(error, "cannot write '" + path + "': not a regular file");
        return false;
    }
    const std::string dir = parentOf(path);
    if (!createDirectories(dir, error)) return false;

    const std::string tmp = path + ".tmp";
    const int fd = lockTemporary(tmp, error);
    if (fd < 0) return false;
    bool ok = ::ftruncate(fd, 0) == 0 && writeAll(fd, bytes);
    int err = ok ? 0 : errno;
    // The data must be on disk before the rename makes it the file, or a power cut could leave
    // a renamed but empty file.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        setError(error, reason("cannot write", tmp, err));
        ::unlink(tmp.c_str());
        ::close(fd);
        return false;
    }
    // Renamed while still locked, so that a writer waiting for the lock finds the name gone.
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        setError(error, reason("cannot replace", path, errno));
        ::unlink(tmp.c_str());
        ::close(fd);
        return false;
    }
    ::close(fd);  // the bytes are synced: nothing is left for close to report
    if (const int e = syncFolder(dir); e != 0) {
        setError(error, reason("wrote '" + path + "' but cannot sync its folder", dir, e));
        return false;
    }
    app::afterDurableWrite();
    return true;
}

FileRead readFile(const std::string& path) {
    FileRead r;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return r;
        r.status = FileRead::Status::Unreadable;
        r.error = reason("cannot open", path, errno);
        return r;
    }
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            r.status = FileRead::Status::Unreadable;
            r.error = reason("cannot read", path, errno);
            r.bytes.clear();
            ::close(fd);
            return r;
        }
        r.bytes.append(buf, size_t(n));
    }
    ::close(fd);
    r.status = FileRead::Status::Ok;
    return r;
}

}  // namespace gw
