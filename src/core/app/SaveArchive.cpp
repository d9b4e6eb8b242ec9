#include "core/app/SaveArchive.h"

#include "core/codec/ZipReader.h"
#include "core/codec/ZipWriter.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"

#include <optional>
#include <set>

namespace {

bool endsWith(const std::string& text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool isTextFile(const std::string& name)
{
    return endsWith(name, ".txt");
}

// A name from an archive as it may be logged: control bytes become "?".
std::string printable(const std::string& name)
{
    std::string out = name;
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    }
    return out;
}

// The key of a "key value" line as the configuration reader takes it: its first word.
std::string_view lineKey(std::string_view line)
{
    const char* space = " \t\r\n\v\f";
    std::size_t begin = line.find_first_not_of(space);
    if (begin == std::string_view::npos)
        return {};
    std::size_t end = line.find_first_of(space, begin);
    return line.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
}

// Splits the text into lines (each with its line feed) and keeps those the filter accepts.
template <typename Keep> std::string filterLines(const std::string& text, Keep keep)
{
    std::string out;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string_view line(text.data() + begin, end - begin);
        if (keep(lineKey(line)))
            out.append(line);
        begin = end;
    }
    return out;
}

std::uint16_t readU16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t readU32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(readU16(p)) | (static_cast<std::uint32_t>(readU16(p + 2)) << 16);
}

// The number of entries the archive's end-of-central-directory record declares, so that a
// reader that stopped early is told apart from one that reached the end. None when the
// record is missing or declares the Zip64 form (more entries than any save archive holds).
std::optional<std::uint64_t> declaredEntryCount(const unsigned char* bytes, std::size_t length)
{
    constexpr std::size_t kRecordSize = 22;
    constexpr std::uint32_t kSignature = 0x06054b50;
    constexpr std::size_t kMaxComment = 0xffff;
    if (length < kRecordSize)
        return std::nullopt;
    const std::size_t last = length - kRecordSize;
    const std::size_t first = last > kMaxComment ? last - kMaxComment : 0;
    for (std::size_t at = last + 1; at-- > first;) {
        if (readU32(bytes + at) != kSignature)
            continue;
        const std::uint16_t total = readU16(bytes + at + 10);
        if (total == 0xffff)
            return std::nullopt;
        return total;
    }
    return std::nullopt;
}

struct Entry {
    std::string name;
    std::string bytes;
};

} // namespace

bool SaveArchive::isSaveFileName(const std::string& name, bool includeTextFiles)
{
    if (name.size() <= 4)
        return false;
    return endsWith(name, ".xml") || endsWith(name, ".json") || (includeTextFiles && isTextFile(name));
}

bool SaveArchive::isPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
           name.find("..") == std::string::npos;
}

std::string SaveArchive::withoutTokenLines(const std::string& text)
{
    return filterLines(text, [](std::string_view key) { return key.empty() || !cfg::isTokenKey(key); });
}

bool SaveArchive::isDeviceRecord(const std::string& name)
{
    return name == kPurchasesFile;
}

std::vector<std::string> SaveArchive::listSaveFiles(bool includeTextFiles) const
{
    std::vector<std::string> names;
    Device* device = Device::instance();
    std::vector<Device::DirectoryEntry> entries;
    if (device == nullptr || !device->listDirectory(m_folder, entries)) {
        ofLog(OF_ERROR, "SaveArchive: cannot list the folder \"%s\"", m_folder.c_str());
        return names;
    }
    for (const auto& entry : entries) {
        if (entry.isFolder != 0 || entry.name.empty() || entry.name.front() == '.')
            continue;
        if (isSaveFileName(entry.name, includeTextFiles))
            names.push_back(entry.name);
    }
    return names;
}

std::string SaveArchive::packFolder(bool includeTextFiles) const
{
    return pack(listSaveFiles(includeTextFiles), includeTextFiles);
}

std::string SaveArchive::pack(const std::vector<std::string>& names, bool includeTextFiles) const
{
    Device* device = Device::instance();
    if (device == nullptr)
        return {};
    ZipWriter writer;
    for (const auto& name : names) {
        if (!isPlainFileName(name)) {
            ofLog(OF_ERROR, "SaveArchive: \"%s\" is not a plain file name and is not packed", printable(name).c_str());
            continue;
        }
        if (!isSaveFileName(name, includeTextFiles))
            continue;
        std::string bytes;
        if (!device->readFile(joinPath(m_folder, name), bytes))
            continue; // an unreadable save is left out; the archive holds the others
        if (isTextFile(name))
            bytes = withoutTokenLines(bytes);
        if (!writer.addFile(name, bytes.data(), bytes.size())) {
            ofLog(OF_ERROR, "SaveArchive: cannot add \"%s\" to the archive", name.c_str());
            return {};
        }
    }
    std::size_t size = 0;
    ZipBytes archive = writer.finish(size);
    if (!archive)
        return {};
    return std::string(reinterpret_cast<const char*>(archive.get()), size);
}

bool SaveArchive::unpack(const void* bytes, std::size_t length) const
{
    Device* device = Device::instance();
    if (bytes == nullptr || length == 0 || device == nullptr)
        return false;

    // Everything is read and checked before the first file is touched.
    std::vector<Entry> entries;
    std::set<std::string> names;
    std::uint64_t total = 0;
    std::size_t read = 0; // device records included
    // The reader refuses an oversized entry before inflating it.
    ZipReader reader(bytes, length, ZipReader::Limits{kMaxEntrySize, kMaxTotalSize, kMaxEntries});
    for (;;) {
        std::size_t size = 0;
        std::string name;
        ZipBytes data = reader.nextFile(size, name);
        if (!data)
            break;
        if (read >= kMaxEntries) {
            ofLog(OF_ERROR, "SaveArchive: the archive holds more than %zu entries; nothing is restored", kMaxEntries);
            return false;
        }
        ++read;
        // Only what an upload writes: a settings text ("config.txt") never travels with the saves.
        if (!isPlainFileName(name) || !isSaveFileName(name, false)) {
            ofLog(OF_ERROR, "SaveArchive: the entry \"%s\" is not a save file name; nothing is restored",
                  printable(name).c_str());
            return false;
        }
        if (!names.insert(name).second) {
            ofLog(OF_ERROR, "SaveArchive: the entry \"%s\" occurs twice; nothing is restored", name.c_str());
            return false;
        }
        total += size;
        if (size > kMaxEntrySize || total > kMaxTotalSize) {
            ofLog(OF_ERROR, "SaveArchive: the entry \"%s\" of %zu bytes exceeds the size limits; nothing is restored",
                  name.c_str(), size);
            return false;
        }
        if (isDeviceRecord(name)) {
            ofLog(OF_NOTICE, "SaveArchive: the archive's \"%s\" is left out; this device keeps its own", name.c_str());
            continue;
        }
        entries.push_back({std::move(name), std::string(reinterpret_cast<const char*>(data.get()), size)});
    }
    const std::optional<std::uint64_t> declared = declaredEntryCount(static_cast<const unsigned char*>(bytes), length);
    if (read == 0 || !declared || *declared != read) {
        ofLog(OF_ERROR, "SaveArchive: the archive of %zu bytes cannot be read whole; nothing is restored", length);
        return false;
    }
    if (entries.empty()) {
        ofLog(OF_ERROR, "SaveArchive: the archive holds no save to restore; nothing is restored");
        return false;
    }

    // Staged beside the saves first; the marker is the point after which the new set wins:
    // a kill before it leaves the old set (the staged files are dropped at the next start),
    // a kill after it is finished at the next start.
    recoverInterrupted();
    std::string list;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!device->writeFile(stagedPath(entries[i].name), entries[i].bytes)) {
            ofLog(OF_ERROR, "SaveArchive: cannot stage \"%s\"; nothing is restored", entries[i].name.c_str());
            dropStaged();
            return false;
        }
        list += entries[i].name + "\n";
    }
    if (!device->writeFile(joinPath(m_folder, kMarkerName), list)) {
        ofLog(OF_ERROR, "SaveArchive: cannot write the replacement marker; nothing is restored");
        dropStaged();
        return false;
    }
    return finishStaged();
}

std::string SaveArchive::stagedPath(const std::string& name) const
{
    return joinPath(m_folder, std::string(kStagedPrefix) + name);
}

bool SaveArchive::finishStaged() const
{
    Device* device = Device::instance();
    std::string list;
    if (device == nullptr || !device->readFile(joinPath(m_folder, kMarkerName), list))
        return false;
    bool whole = true;
    std::size_t begin = 0;
    while (begin < list.size()) {
        std::size_t end = list.find('\n', begin);
        if (end == std::string::npos)
            end = list.size();
        const std::string name = list.substr(begin, end - begin);
        begin = end + 1;
        // A device record staged by an older build is dropped with the other leftovers.
        if (!isPlainFileName(name) || !isSaveFileName(name, true) || isDeviceRecord(name))
            continue;
        const std::string staged = stagedPath(name);
        // Moved already by a run that was killed after it.
        if (!device->fileExists(staged))
            continue;
        if (!device->renameFile(staged, joinPath(m_folder, name)))
            whole = false;
    }
    if (!whole) {
        ofLog(OF_ERROR, "SaveArchive: some restored files could not be moved in place; the next start tries again");
        return false;
    }
    (void)device->removeFile(joinPath(m_folder, kMarkerName));
    return true;
}

void SaveArchive::dropStaged() const
{
    Device* device = Device::instance();
    std::vector<Device::DirectoryEntry> entries;
    if (device == nullptr || !device->listDirectory(m_folder, entries))
        return;
    for (const auto& entry : entries) {
        if (entry.isFolder == 0 && entry.name.rfind(kStagedPrefix, 0) == 0)
            (void)device->removeFile(joinPath(m_folder, entry.name));
    }
}

bool SaveArchive::recoverInterrupted() const
{
    Device* device = Device::instance();
    if (device == nullptr)
        return false;
    bool finished = false;
    if (device->fileExists(joinPath(m_folder, kMarkerName))) {
        finished = finishStaged();
        if (finished)
            ofLog(OF_NOTICE, "SaveArchive: an interrupted replacement of the saves was finished");
    }
    dropStaged();
    return finished;
}
