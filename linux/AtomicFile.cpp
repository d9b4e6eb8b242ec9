#include "linux/AtomicFile.h"

#include "core/device/BrokenFile.h"
#include "core/text/OfUtils.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

void setError(std::string* error, const std::string& what)
{
    if (error)
        *error = what + ": " + std::strerror(errno);
}

bool writeAll(int fd, const std::string& data)
{
    const char* cursor = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, cursor, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        cursor += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

namespace {

// Writes `data` to a new temporary file beside `path`, with `mode`, flushed to disk; its
// name goes to `temp`. On failure nothing is left behind.
bool stageFile(const std::string& path, const std::string& data, mode_t mode, std::string& temp, std::string* error)
{
    if (path.empty() || path.back() == '/') {
        errno = EISDIR;
        setError(error, "not a file path");
        return false;
    }
    temp = path + ".tmp.XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        setError(error, "cannot create a temporary file");
        return false;
    }
    bool ok = writeAll(fd, data);
    if (!ok)
        setError(error, "cannot write");
    if (ok && ::fchmod(fd, mode) != 0) {
        setError(error, "cannot set permissions");
        ok = false;
    }
    if (ok && ::fsync(fd) != 0) {
        setError(error, "cannot flush");
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        setError(error, "cannot close");
        ok = false;
    }
    if (!ok) {
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
    }
    return ok;
}

// Makes the renames in the folder durable.
void syncFolder(const std::string& path)
{
    const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace

bool writeFileAtomically(const std::string& path, const std::string& data, mode_t mode, std::string* error)
{
    std::string temp;
    if (!stageFile(path, data, mode, temp, error))
        return false;
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        setError(error, "cannot replace the file");
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return false;
    }
    syncFolder(path);
    return true;
}

bool writeFilesAtomically(const std::vector<FileWrite>& files, mode_t mode, std::string* error)
{
    // Every file is staged whole before any is replaced: a full disk fails in staging, when
    // all the old files are still in place.
    std::vector<std::string> temps;
    for (const FileWrite& file : files) {
        std::string temp;
        if (!stageFile(file.path, file.data, mode, temp, error)) {
            if (error)
                *error = file.path + ": " + *error;
            const int saved = errno;
            for (const std::string& staged : temps)
                ::unlink(staged.c_str());
            errno = saved;
            return false;
        }
        temps.push_back(std::move(temp));
    }
    // Renames take no room; one that fails still leaves every file whole.
    bool ok = true;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (::rename(temps[i].c_str(), files[i].path.c_str()) == 0)
            continue;
        if (ok)
            setError(error, files[i].path + ": cannot replace the file");
        ok = false;
        ::unlink(temps[i].c_str());
    }
    for (const FileWrite& file : files)
        syncFolder(file.path);
    return ok;
}

bool readWholeFile(const std::string& path, std::string& out, std::string* error)
{
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); // a FIFO must not hang us
    if (fd < 0) {
        setError(error, "cannot open");
        return false;
    }
    struct stat info { };
    if (::fstat(fd, &info) != 0) {
        setError(error, "cannot inspect");
        ::close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        setError(error, "not a regular file");
        ::close(fd);
        return false;
    }
    std::string data;
    data.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[64 * 1024];
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            setError(error, "cannot read");
            ::close(fd);
            return false;
        }
        if (got == 0)
            break;
        data.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    out = std::move(data);
    return true;
}

bool moveAside(const std::string& path, const char* what)
{
    const std::string copy = BrokenFile::copyName(path, [](const std::string& name) {
        struct stat info { };
        return ::lstat(name.c_str(), &info) == 0;
    });
    if (::rename(path.c_str(), copy.c_str()) != 0) {
        ofLog(OF_ERROR, "%s %s could not be kept as %s (%s); it is not written over.", what, path.c_str(), copy.c_str(),
              std::strerror(errno));
        return false;
    }
    ofLog(OF_ERROR, "%s %s, which did not load, was kept as %s.", what, path.c_str(), copy.c_str());
    return true;
}

} // namespace host
