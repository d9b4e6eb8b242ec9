#include "linux/HostDevice.h"

#include "core/text/OfUtils.h"
#include "linux/AtomicFile.h"
#include "linux/SandboxStore.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace host {

namespace {

constexpr const char* kConfigMarker = "/config.txt";
constexpr const char* kConfigBackupName = "config_bk.txt";
constexpr const char* kKeptAsideMark = ".broken";

// A copy kept beside a damaged file replaces nothing: it is written even while the start's
// writes are held or dropped.
bool keptAsideName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return path.find(kKeptAsideMark, slash == std::string::npos ? 0 : slash + 1) != std::string::npos;
}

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
    if (Device* device = Device::instance()) {
        // A run that ends before its start's verdict found no damage: it writes as ever.
        device->settleStartupWrites(true);
        device->flushWrites();
    }
}

// Return from main and exit().
void flushAtExitOnce()
{
    static const bool registered = std::atexit(flushAtExit) == 0;
    (void)registered;
}

} // namespace

HostDevice::~HostDevice()
{
    settleStartupWrites(true);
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
        flushAtExitOnce();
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
    using Kind = StartupWriteHold::Step::Kind;
    if (m_startupHold.mode() != StartupWriteHold::Mode::Off && heldPath(path) &&
        m_startupHold.take({Kind::WriteLater, path, data}))
        return true;
    writer().write(path, std::move(data));
    return true;
}

void HostDevice::beginWriteGroup()
{
    if (!m_startupHold.take({StartupWriteHold::Step::Kind::GroupBegin, {}, {}}))
        writer().hold();
}

void HostDevice::endWriteGroup()
{
    if (!m_startupHold.take({StartupWriteHold::Step::Kind::GroupEnd, {}, {}}))
        writer().release();
}

bool HostDevice::heldPath(const std::string& path) const
{
    return !m_folders.documents.empty() &&
           StartupWriteHold::normal(path).starts_with(StartupWriteHold::normal(m_folders.documents));
}

void HostDevice::holdStartupWrites()
{
    m_startupHold.start();
    flushAtExitOnce();
}

void HostDevice::settleStartupWrites(bool keep)
{
    using Kind = StartupWriteHold::Step::Kind;
    if (!keep) {
        if (const std::optional<std::size_t> dropped = m_startupHold.drop())
            ofLog(OF_NOTICE,
                  "Damaged files: this run writes nothing more in %s; the %zu writes its start held are dropped.",
                  m_folders.documents.c_str(), *dropped);
        return;
    }
    // Done now as they were asked, the hold over: through the writer, at once, or removed.
    for (StartupWriteHold::Step& step : m_startupHold.release()) {
        switch (step.kind) {
        case Kind::WriteLater:
            (void)writeFileLater(step.path, std::move(step.data));
            break;
        case Kind::WriteNow:
            (void)writeFile(step.path, step.data);
            break;
        case Kind::Remove:
            (void)removeFile(step.path);
            break;
        case Kind::GroupBegin:
            beginWriteGroup();
            break;
        case Kind::GroupEnd:
            endWriteGroup();
            break;
        }
    }
}

Device::WriteFate HostDevice::writeFate(const std::string& path)
{
    // Held: on its way; dropped: never to land, so nothing counts it as down.
    if (m_startupHold.view(path))
        return m_startupHold.mode() == StartupWriteHold::Mode::Holding ? WriteFate::Waiting : WriteFate::Failed;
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
    if (const auto held = m_startupHold.view(path))
        return held->has_value();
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
    if (const auto held = m_startupHold.view(path)) {
        out = held->value_or("");
        return held->has_value();
    }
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
    if (m_startupHold.mode() != StartupWriteHold::Mode::Off && heldPath(path) && !keptAsideName(path) &&
        m_startupHold.take({StartupWriteHold::Step::Kind::WriteNow, path, data}))
        return true;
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
    if (m_startupHold.mode() != StartupWriteHold::Mode::Off && heldPath(path)) {
        const bool there = fileExists(path);
        if (m_startupHold.take({StartupWriteHold::Step::Kind::Remove, path, {}}))
            return there;
    }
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
    // A move of files with nothing held (a damaged file kept aside, a restore of the saves
    // that an earlier run began) is done at once; one that involves held data is held too.
    if (m_startupHold.mode() != StartupWriteHold::Mode::Off && (m_startupHold.view(from) || m_startupHold.view(to)) &&
        heldPath(from) && heldPath(to)) {
        std::string bytes;
        if (!readFile(from, bytes)) {
            ofLog(OF_ERROR, "Error renaming file %s to %s: %s", from.c_str(), to.c_str(), std::strerror(ENOENT));
            return false;
        }
        using Kind = StartupWriteHold::Step::Kind;
        return m_startupHold.take({Kind::WriteNow, to, std::move(bytes)}) &&
               m_startupHold.take({Kind::Remove, from, {}});
    }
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
    const std::size_t first = out.size();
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
    // The files the start-up hold made or removed, as a read of each would find them.
    for (const auto& held : m_startupHold.viewFolder(path)) {
        const auto it = std::find_if(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                                     [&held](const DirectoryEntry& entry) { return entry.name == held.first; });
        if (held.second && it == out.end())
            out.push_back({path, held.first, 0});
        else if (!held.second && it != out.end())
            out.erase(it);
    }
    return true;
}

} // namespace host
