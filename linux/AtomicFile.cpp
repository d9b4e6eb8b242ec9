/*
 * Replaces files by writing complete temporary copies beside their targets and renaming them into
 * place. A group is staged whole, its renames are listed in a journal, then the renames run, their
 * folders are flushed and the journal is removed. The recovery step parses that same journal at
 * the next start and either finishes the renames or deletes the temporaries. The order of these
 * steps is what makes a crash recoverable. Failure reasons travel through errno, so cleanup code
 * saves and restores it around its own system calls.
 */
#include "linux/AtomicFile.h"

#include "core/device/BrokenFile.h"
#include "core/text/OfUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

// A bare name gives "." and "/a" gives "/", as an empty string could not be opened as a folder.
std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The reason comes from errno, so call this right after the failing call, before any cleanup can
// change it.
void setError(std::string* error, const std::string& what)
{
    if (error)
        *error = what + ": " + std::strerror(errno);
}

// One write may take fewer bytes than asked, so the cursor moves on by what was accepted until
// nothing is left.
bool writeAll(int fd, const std::string& data)
{
    const char* cursor = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, cursor, left);
        if (written < 0) {
            // Interrupted by a signal before any byte was written: the same range is tried again.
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
    // With a trailing slash the temporary file would be created inside that folder. No system call
    // has failed here, so errno is set by hand for the message.
    if (path.empty() || path.back() == '/') {
        errno = EISDIR;
        setError(error, "not a file path");
        return false;
    }
    // mkostemp replaces the six X in place, so `temp` ends up holding the real name. Staying in
    // the target's folder keeps the later rename within one file system in the usual case; rename
    // cannot cross two.
    temp = path + ".tmp.XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        setError(error, "cannot create a temporary file");
        return false;
    }
    bool ok = writeAll(fd, data);
    if (!ok)
        setError(error, "cannot write");
    // mkostemp creates the file readable and writable by its owner only; fchmod sets the exact
    // mode, which the umask does not reduce.
    if (ok && ::fchmod(fd, mode) != 0) {
        setError(error, "cannot set permissions");
        ok = false;
    }
    // The data must reach the disk before the rename does, or a power cut could leave the target's
    // name on an incomplete file.
    if (ok && ::fsync(fd) != 0) {
        setError(error, "cannot flush");
        ok = false;
    }
    // The descriptor is closed whatever happened before, but a close error is reported only if no
    // earlier step failed, so the first reason is kept.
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
    // The rename is already done, so a folder that cannot be flushed does not turn the result into
    // a failure.
    syncFolder(path);
    return true;
}

namespace {

constexpr const char* kJournalHeader = "save group renames 1";
constexpr const char* kTemporaryInfix = ".tmp.";
// 5 characters of ".tmp." and 6 random ones; it must change together with the template in
// stageFile.
constexpr std::size_t kTemporarySuffixLength = 11; // ".tmp.XXXXXX", as stageFile names them

// A file of the folder: a relative name whose parts are neither empty nor "." or "..", and
// nothing that would break a journal line.
bool isNameInside(const std::string& name)
{
    // The explicit length 4 keeps the zero byte in the set; as a plain C string it would end
    // before it.
    if (name.empty() || name.front() == '/' || name.find_first_of(std::string("\n\r\t\0", 4)) != std::string::npos)
        return false;
    std::size_t start = 0;
    // The `<=` gives a trailing slash its last, empty part: "a/" yields "a", then "" at start 2,
    // and is refused.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// For the target "a.dat" (5 characters), "a.dat.tmp.Ab12Cd" fits: 5 + 11 = 16, with ".tmp." at
// position 5. The six random characters are not checked.
bool isTemporaryOf(const std::string& temp, const std::string& target)
{
    return temp.size() == target.size() + kTemporarySuffixLength && temp.compare(0, target.size(), target) == 0 &&
           temp.compare(target.size(), std::strlen(kTemporaryInfix), kTemporaryInfix) == 0;
}

struct JournalEntry {
    std::string temp;
    std::string target;
};

// One line per rename, temporary name, tab, target, between the header and "end N". The count lets
// the parser notice lost lines.
std::string journalText(const std::vector<JournalEntry>& entries)
{
    std::string text = std::string(kJournalHeader) + "\n";
    for (const JournalEntry& entry : entries)
        text += entry.temp + "\t" + entry.target + "\n";
    return text + "end " + std::to_string(entries.size()) + "\n";
}

// True for a whole journal. `entries` gets every well-formed line naming files of the folder,
// of a damaged journal too; `refused` the first rename line that names anything else.
bool parseJournal(const std::string& text, std::vector<JournalEntry>& entries, std::string& refused)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            break; // a line cut short is no line
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // `start` reaches the end of the text only if the last line has its newline. The smallest
    // whole journal is the header and the end line.
    bool whole = start == text.size() && lines.size() >= 2 && lines.front() == kJournalHeader;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (i + 1 == lines.size() && line.rfind("end ", 0) == 0) {
            // The count is compared with the entries accepted so far, so "end 3" after two good
            // lines marks the journal as damaged.
            whole = whole && line == "end " + std::to_string(entries.size());
            continue;
        }
        const std::size_t tab = line.find('\t');
        JournalEntry entry;
        if (tab != std::string::npos) {
            entry.temp = line.substr(0, tab);
            entry.target = line.substr(tab + 1);
        }
        if (tab == std::string::npos || !isNameInside(entry.temp) || !isNameInside(entry.target) ||
            !isTemporaryOf(entry.temp, entry.target)) {
            if (tab != std::string::npos && refused.empty())
                refused = line; // a rename that would reach outside (or some other file)
            whole = false;
            continue;
        }
        entries.push_back(std::move(entry));
    }
    // A text cut exactly after a rename line passes every check in the loop, so the end line is
    // required here. `whole` being true guarantees that `lines` is not empty.
    return whole && lines.back().rfind("end ", 0) == 0;
}

void syncFolders(const std::vector<std::string>& paths)
{
    std::vector<std::string> done;
    for (const std::string& path : paths) {
        const std::string folder = folderOf(path);
        if (std::find(done.begin(), done.end(), folder) != done.end())
            continue;
        syncFolder(path);
        done.push_back(folder);
    }
}

} // namespace

bool writeFilesAtomically(const std::vector<FileWrite>& files, mode_t mode, std::string* error,
                          const std::string& journalFolder)
{
    // Every file is staged whole before any is replaced: a full disk fails in staging, when
    // all the old files are still in place.
    std::vector<std::string> temps;
    // Holds `temps` by reference, so it removes whatever is staged at the time of the call. The
    // file whose staging failed is not in the list: stageFile has removed it already.
    const auto dropTemps = [&temps] {
        const int saved = errno;
        for (const std::string& staged : temps)
            ::unlink(staged.c_str());
        errno = saved;
    };
    for (const FileWrite& file : files) {
        std::string temp;
        if (!stageFile(file.path, file.data, mode, temp, error)) {
            if (error)
                *error = file.path + ": " + *error;
            dropTemps();
            return false;
        }
        temps.push_back(std::move(temp));
    }
    // A crash between two renames would leave old and new files side by side: the journal
    // tells the next start which renames were under way.
    std::vector<JournalEntry> entries;
    std::vector<std::string> targets;
    for (std::size_t i = 0; i < files.size(); ++i) {
        targets.push_back(files[i].path);
        const std::string& path = files[i].path;
        // Files outside the journal folder are still replaced below, but a crash among their
        // renames is not recovered.
        if (journalFolder.empty() || path.compare(0, journalFolder.size(), journalFolder) != 0)
            continue;
        const std::string name = path.substr(journalFolder.size());
        if (isNameInside(name))
            entries.push_back({temps[i].substr(journalFolder.size()), name});
    }
    const std::string journal = journalFolder + kGroupJournalName;
    if (!entries.empty()) {
        std::string journalError;
        // Written atomically itself, after all staging and before the first rename, so a journal
        // found later refers to temporaries that were whole on disk.
        if (!writeFileAtomically(journal, journalText(entries), 0600, &journalError)) {
            if (error)
                *error = journal + ": " + journalError;
            dropTemps();
            return false;
        }
    }
    // Renames take no room; one that fails still leaves every file whole.
    bool ok = true;
    // A failed rename does not stop the loop: each temporary is either put in place or deleted,
    // and the first failure supplies the error text.
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (::rename(temps[i].c_str(), files[i].path.c_str()) == 0)
            continue;
        if (ok)
            setError(error, files[i].path + ": cannot replace the file");
        ok = false;
        ::unlink(temps[i].c_str());
    }
    // The renames must be durable before the journal goes; otherwise a power cut could lose both a
    // rename and the record needed to redo it.
    syncFolders(targets);
    if (!entries.empty() && ::unlink(journal.c_str()) == 0)
        syncFolder(journal); // a journal that stays names no temporary file left: harmless
    return ok;
}

void recoverGroupWrite(const std::string& folder)
{
    const std::string journal = folder + kGroupJournalName;
    struct stat info { };
    // No journal is the normal case: no group was cut short.
    if (::lstat(journal.c_str(), &info) != 0)
        return;
    std::string text;
    std::string error;
    // An unreadable journal leaves `text` empty, which parses as damaged with no entries, so the
    // branch for damaged journals handles it.
    if (!readWholeFile(journal, text, &error))
        ofLog(OF_ERROR, "Save group journal %s cannot be read: %s", journal.c_str(), error.c_str());
    std::vector<JournalEntry> entries;
    std::string refused;
    const bool whole = parseJournal(text, entries, refused);
    if (!refused.empty())
        ofLog(OF_ERROR, "Save group journal %s names \"%s\", which is not a file of %s; none of its renames is done.",
              journal.c_str(), refused.c_str(), folder.c_str());
    std::vector<std::string> touched;
    if (whole) {
        // The renames had begun: each temporary file still there is whole and is put in place.
        int renamed = 0;
        for (const JournalEntry& entry : entries) {
            const std::string temp = folder + entry.temp;
            const std::string target = folder + entry.target;
            // Skipping the missing ones also lets recovery be repeated: if it is cut short itself,
            // the journal is still there and the next start does the rest.
            if (::lstat(temp.c_str(), &info) != 0)
                continue; // renamed before the cut
            if (::rename(temp.c_str(), target.c_str()) == 0)
                ++renamed;
            else
                ofLog(OF_ERROR, "Save file %s of a group cut short cannot be put in place: %s", target.c_str(),
                      std::strerror(errno));
            touched.push_back(target);
        }
        ofLog(OF_NOTICE, "A group of %zu saves cut short was finished: %d of them put in place now.", entries.size(),
              renamed);
    } else {
        // The journal was not whole, so no rename had begun: the old files stand.
        if (refused.empty())
            ofLog(OF_ERROR, "Save group journal %s is damaged; the saves before that group stay.", journal.c_str());
        // Only entries that passed the parser's name checks are here, so nothing but names shaped
        // like a target's temporary is deleted.
        for (const JournalEntry& entry : entries) {
            const std::string temp = folder + entry.temp;
            if (::unlink(temp.c_str()) == 0)
                touched.push_back(temp);
        }
    }
    // Same order as in the group write: folder changes are flushed first, then the journal is
    // removed.
    syncFolders(touched);
    if (::unlink(journal.c_str()) != 0)
        ofLog(OF_ERROR, "Save group journal %s cannot be removed: %s", journal.c_str(), std::strerror(errno));
    syncFolder(journal);
}

bool readWholeFile(const std::string& path, std::string& out, std::string* error)
{
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); // a FIFO must not hang us
    if (fd < 0) {
        setError(error, "cannot open");
        return false;
    }
    // Inspecting the open descriptor, not the path, ensures that the file checked is the file
    // read.
    struct stat info { };
    if (::fstat(fd, &info) != 0) {
        setError(error, "cannot inspect");
        ::close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        // fstat succeeded, so errno has to be set for the message to give a fitting reason.
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        setError(error, "not a regular file");
        ::close(fd);
        return false;
    }
    std::string data;
    // The size is only a hint for the buffer; the loop reads to the end of the file, even if it
    // has grown since.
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
    // Handed over only after a complete read, so a failure halfway leaves `out` empty rather than
    // partly filled.
    out = std::move(data);
    return true;
}

bool moveAside(const std::string& path, const char* what)
{
    // Tells copyName whether a name is taken. lstat does not follow links, so a dangling symbolic
    // link counts as taken too.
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
