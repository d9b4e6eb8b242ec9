#include "linux/HostDevice.h"

#include "core/text/OfUtils.h"
#include "linux/AtomicFile.h"
#include "linux/SandboxStore.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace host {

namespace {

constexpr const char* kConfigMarker = "/config.txt";
constexpr const char* kConfigBackupName = "config_bk.txt";

bool pathExists(const std::string& path)
{
    struct stat info { };
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

// The moments a player may leave for good: what the save writer holds goes down first.
int flushOnLeaving(void* device, SDL_Event* event)
{
    const bool leaving = event->type == SDL_QUIT || event->type == SDL_APP_TERMINATING ||
                         event->type == SDL_APP_WILLENTERBACKGROUND ||
                         (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_FOCUS_LOST);
    if (leaving)
        static_cast<HostDevice*>(device)->flushWrites();
    return 1;
}

void flushAtExit()
{
    if (Device* device = Device::instance())
        device->flushWrites();
}

} // namespace

HostDevice::~HostDevice()
{
    if (m_writer) {
        SDL_DelEventWatch(flushOnLeaving, this);
        m_writer.reset(); // writes what is queued
    }
}

SaveWriter& HostDevice::writer()
{
    bool started = false;
    {
        std::lock_guard lock(m_writerLock);
        if (!m_writer) {
            started = true;
            m_writer = std::make_unique<SaveWriter>(
                [this](const std::string& file, const std::string& bytes) {
                    return writeFromWriter({{file, bytes}});
                },
                SaveWriter::kDefaultRetryDelay,
                [this](const std::vector<SaveWriter::File>& files) {
                    std::vector<FileWrite> writes;
                    for (const SaveWriter::File& file : files)
                        writes.push_back({file.path, *file.data});
                    return writeFromWriter(writes);
                });
            m_writer->setFateListener([this](const std::string& path, bool landed) {
                std::lock_guard lock(m_writerStatsLock);
                m_writeFates.emplace_back(path, landed);
            });
        }
    }
    // Outside the writer lock: SDL calls the watch with its own lock held, and the watch
    // takes the writer lock, so taking them the other way round here could deadlock.
    if (started) {
        SDL_AddEventWatch(flushOnLeaving, this);
        static const bool registered = std::atexit(flushAtExit) == 0; // return from main and exit()
        (void)registered;
    }
    return *m_writer;
}

bool HostDevice::writeFromWriter(const std::vector<FileWrite>& files)
{
    Stats stats;
    const bool written = writeNow(files, stats);
    if (!stats.empty()) {
        std::lock_guard lock(m_writerStatsLock);
        m_writerStats.insert(m_writerStats.end(), stats.begin(), stats.end());
    }
    return written;
}

bool HostDevice::writeFileLater(const std::string& path, std::string data)
{
    writer().write(path, std::move(data));
    return true;
}

void HostDevice::beginWriteGroup()
{
    writer().hold();
}

void HostDevice::endWriteGroup()
{
    writer().release();
}

Device::WriteFate HostDevice::writeFate(const std::string& path)
{
    SaveWriter* writer = nullptr;
    {
        std::lock_guard lock(m_writerLock);
        writer = m_writer.get();
    }
    switch (writer != nullptr ? writer->fate(path) : SaveWriter::Fate::Landed) {
    case SaveWriter::Fate::Waiting:
        return WriteFate::Waiting;
    case SaveWriter::Fate::Failed:
        return WriteFate::Failed;
    case SaveWriter::Fate::Landed:
        break;
    }
    return WriteFate::Landed;
}

void HostDevice::flushWrites()
{
    SaveWriter* writer = nullptr;
    {
        std::lock_guard lock(m_writerLock);
        writer = m_writer.get();
    }
    if (writer != nullptr)
        writer->flush();
}

bool HostDevice::pendingWrite(const std::string& path, std::string* out)
{
    SaveWriter* writer = nullptr;
    {
        std::lock_guard lock(m_writerLock);
        writer = m_writer.get();
    }
    std::string data;
    if (writer == nullptr || !writer->pending(path, data))
        return false;
    if (out != nullptr)
        *out = std::move(data);
    return true;
}

std::string HostDevice::resourcePath(const std::string& path) const
{
    if (path.empty() || path.front() == '/')
        return path;
    return m_folders.resources + path;
}

bool HostDevice::fileExists(const std::string& path)
{
    return pendingWrite(path, nullptr) || pathExists(path);
}

bool HostDevice::resourceFileExists(const std::string& path)
{
    return pathExists(resourcePath(path));
}

bool HostDevice::readResourceFile(const std::string& path, std::string& out)
{
    return readFile(resourcePath(path), out);
}

bool HostDevice::readFile(const std::string& path, std::string& out)
{
    if (pendingWrite(path, &out))
        return true;
    std::lock_guard lock(m_fileLock);
    std::string error;
    if (readWholeFile(path, out, &error))
        return true;
    // A missing file is an ordinary answer (no save yet on a first run); the caller decides
    // whether it matters.
    ofLog(pathExists(path) ? OF_WARNING : OF_VERBOSE, "Cannot read %s: %s", path.c_str(), error.c_str());
    return false;
}

bool HostDevice::writeNow(const std::vector<FileWrite>& files, Stats& stats)
{
    std::lock_guard lock(m_fileLock);
    std::string error;
    for (const FileWrite& file : files) {
        if (file.path.find(kConfigMarker) == std::string::npos || !pathExists(file.path))
            continue;
        // Keep the content before this write beside it.
        const std::string backup = file.path.substr(0, file.path.find_last_of('/') + 1) + kConfigBackupName;
        ::unlink(backup.c_str());
        std::string previous;
        if (!readWholeFile(file.path, previous, &error) || !writeFileAtomically(backup, previous, 0600, &error))
            stats.emplace_back("ios_stat_config_fail_1", error);
    }
    const bool written = files.size() == 1 ? writeFileAtomically(files.front().path, files.front().data, 0600, &error)
                                           : writeFilesAtomically(files, 0600, &error, m_folders.documents);
    if (!written) {
        std::string names;
        for (const FileWrite& file : files)
            names += (names.empty() ? "" : ", ") + file.path;
        ofLog(OF_ERROR, "Cannot write %s: %s", names.c_str(), error.c_str());
    }
    for (const FileWrite& file : files) {
        if (file.path.find(kConfigMarker) == std::string::npos)
            continue;
        std::string back;
        if (!readWholeFile(file.path, back, &error))
            stats.emplace_back("ios_stat_config_fail_2", error);
        if (back.size() != file.data.size())
            stats.emplace_back("ios_stat_config_fail_3",
                               std::to_string(back.size()) + "_vs_" + std::to_string(file.data.size()));
    }
    return written;
}

bool HostDevice::writeFile(const std::string& path, const std::string& data)
{
    if (pendingWrite(path, nullptr))
        flushWrites(); // a queued older write must not land over this one
    // Statistics go out after the lock is released: their listeners may write files too.
    Stats stats;
    const bool written = writeNow({{path, data}}, stats);
    for (const auto& [name, text] : stats)
        sendStat(name, text);
    return written;
}

bool HostDevice::removeFile(const std::string& path)
{
    if (pendingWrite(path, nullptr))
        flushWrites(); // or the queued write brings the file back
    struct stat info { };
    if (path.empty() || ::lstat(path.c_str(), &info) != 0)
        return false;
    if (S_ISDIR(info.st_mode)) {
        ofLog(OF_ERROR, "Error removing file %s: %s", path.c_str(), std::strerror(EISDIR));
        return false;
    }
    if (::unlink(path.c_str()) != 0) {
        ofLog(OF_ERROR, "Error removing file %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool HostDevice::renameFile(const std::string& from, const std::string& to)
{
    if (pendingWrite(from, nullptr) || pendingWrite(to, nullptr))
        flushWrites(); // a queued write must land before the move, not after it
    std::lock_guard lock(m_fileLock);
    if (from.empty() || to.empty() || ::rename(from.c_str(), to.c_str()) != 0) {
        ofLog(OF_ERROR, "Error renaming file %s to %s: %s", from.c_str(), to.c_str(),
              std::strerror(from.empty() || to.empty() ? ENOENT : errno));
        return false;
    }
    return true;
}

bool HostDevice::removeDirectory(const std::string& path)
{
    flushWrites();
    struct stat info { };
    if (path.empty() || ::lstat(path.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode)) {
        ofLog(OF_ERROR, "Error removing directory %s: %s", path.c_str(), std::strerror(ENOTDIR));
        return false;
    }
    std::error_code error;
    std::filesystem::remove_all(path, error);
    if (error) {
        ofLog(OF_ERROR, "Error removing directory %s: %s", path.c_str(), error.message().c_str());
        return false;
    }
    return true;
}

bool HostDevice::listDirectory(const std::string& path, std::vector<DirectoryEntry>& out)
{
    flushWrites();
    DIR* folder = ::opendir(path.c_str());
    if (!folder) {
        ofLog(OF_ERROR, "Error requesting directory content %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // The folder test looks at the folder text and the name glued together, as given.
        struct stat info { };
        const bool isFolder = ::stat((path + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        out.push_back({path, name, isFolder ? 1 : 0});
    }
    ::closedir(folder);
    return true;
}

} // namespace host
