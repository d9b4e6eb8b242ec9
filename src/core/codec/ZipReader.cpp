/*
 * Unpacks a zip archive from a private copy of its bytes, one entry per nextFile call. The
 * constructor binds minizip to that copy, checks the entry count and stands on the first entry;
 * nextFile then reads the current entry and steps to the next. A non-null m_unz means there is an
 * entry to try: failure and the normal end both go through close(), which nulls it, so later calls
 * return nothing. Sizes are checked as declared, before memory is taken, and the bytes read must
 * then match them.
 */
#include "core/codec/ZipReader.h"

#include "core/codec/ZipMemoryIo.h"
#include "core/text/OfUtils.h"

#include <unzip.h>

#include <algorithm>
#include <cinttypes>
#include <cstdlib>
#include <vector>

namespace {

// unzReadCurrentFile takes an unsigned count and answers an int.
constexpr std::uint64_t kReadStep = std::uint64_t{1} << 30;

} // namespace

ZipReader::ZipReader(const void* bytes, std::size_t length)
    : ZipReader(bytes, length, Limits{kMaxEntrySize, kMaxTotalSize, kMaxEntries})
{
}

// A caller can tighten the caps but not raise them: a maxEntrySize of 100 MiB becomes 64 MiB,
// while 1 MiB stays 1 MiB.
ZipReader::ZipReader(const void* bytes, std::size_t length, const Limits& limits)
    : m_file(std::make_unique<zipio::MemoryFile>(bytes, length)),
      m_limits{std::min(limits.maxEntrySize, kMaxEntrySize), std::min(limits.maxTotalSize, kMaxTotalSize),
               std::min(limits.maxEntries, kMaxEntries)}
{
    zlib_filefunc64_def functions{};
    zipio::bindToFile(functions, *m_file);
    m_unz = unzOpen2_64(zipio::kArchiveName, &functions);
    if (!m_unz) {
        ofLog(OF_ERROR, "ZipReader: %zu bytes are not a zip archive", length);
        return;
    }
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(m_unz, &global) != UNZ_OK || global.number_entry == 0) {
        ofLog(OF_ERROR, "ZipReader: the archive of %zu bytes has no entry", length);
        close();
        return;
    }
    if (global.number_entry > m_limits.maxEntries) {
        ofLog(OF_ERROR, "ZipReader: the archive declares %" PRIu64 " entries, more than the %" PRIu64 " allowed",
              static_cast<std::uint64_t>(global.number_entry), m_limits.maxEntries);
        close();
        return;
    }
    if (unzGoToFirstFile(m_unz) != UNZ_OK) {
        ofLog(OF_ERROR, "ZipReader: the first entry of the archive of %zu bytes cannot be read", length);
        close();
    }
}

ZipReader::~ZipReader()
{
    // Runs before the members are destroyed, so minizip lets go of the archive while m_file still
    // exists.
    close();
}

void ZipReader::close()
{
    if (m_unz)
        unzClose(m_unz);
    m_unz = nullptr;
}

// Always answers null, so nextFile can log, close and return in one statement. An empty entry name
// selects the message without a name.
ZipBytes ZipReader::fail(const std::string& entry, const std::string& what)
{
    if (entry.empty())
        ofLog(OF_ERROR, "ZipReader: an entry %s; reading stops", what.c_str());
    else
        ofLog(OF_ERROR, "ZipReader: entry \"%s\" %s; reading stops", entry.c_str(), what.c_str());
    close();
    return nullptr;
}

ZipBytes ZipReader::nextFile(std::size_t& size, std::string& name)
{
    size = 0;
    if (!m_unz)
        return nullptr;

    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(m_unz, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return fail("", "has a header that cannot be read");
    // The format bounds a name to 65535 bytes; take it whole rather than cut it.
    std::vector<char> nameBuffer(info.size_filename + 1, '\0');
    // The first call gave only the name's length; this one fetches the name. The extra byte leaves
    // room for the terminator, and the string is built by length.
    if (unzGetCurrentFileInfo64(m_unz, nullptr, nameBuffer.data(), static_cast<uLong>(nameBuffer.size()), nullptr, 0,
                                nullptr, 0) != UNZ_OK)
        return fail("", "has a header that cannot be read");
    std::string entryName(nameBuffer.data(), info.size_filename);

    const std::uint64_t declared = info.uncompressed_size;
    if (declared > m_limits.maxEntrySize)
        return fail(entryName, "declares " + std::to_string(declared) + " bytes, more than the " +
                                   std::to_string(m_limits.maxEntrySize) + " allowed");
    // The sum cannot wrap: declared has just passed the entry cap and m_totalSize never exceeds
    // the total cap. With 40 MiB read and a 64 MiB total cap, an entry of 30 MiB is refused.
    if (m_totalSize + declared > m_limits.maxTotalSize)
        return fail(entryName, "of " + std::to_string(declared) + " bytes takes the archive past " +
                                   std::to_string(m_limits.maxTotalSize) + " bytes");

    if (unzOpenCurrentFile(m_unz) != UNZ_OK)
        return fail(entryName, "cannot be opened");
    // malloc(0) may answer null; an empty entry still gets a buffer.
    ZipBytes data(static_cast<unsigned char*>(std::malloc(std::max<std::uint64_t>(declared, 1))));
    if (!data) {
        unzCloseCurrentFile(m_unz);
        return fail(entryName, "does not fit in memory");
    }
    std::uint64_t got = 0;
    while (got < declared) {
        // The entry cap is below kReadStep, so a step asks for all that remains; the loop goes on
        // when minizip delivers less.
        const auto step = static_cast<unsigned>(std::min(declared - got, kReadStep));
        const int n = unzReadCurrentFile(m_unz, data.get() + got, step);
        if (n <= 0)
            break;
        got += static_cast<std::uint64_t>(n);
    }
    // Closing checks the CRC once the whole declared size was read.
    const int closed = unzCloseCurrentFile(m_unz);
    // Tested before the close result, because a short read skips the CRC check and closing could
    // still report success.
    if (got != declared)
        return fail(entryName, "ends before its declared size of " + std::to_string(declared) + " bytes");
    if (closed == UNZ_CRCERROR)
        return fail(entryName, "has a CRC that does not match its data");
    if (closed != UNZ_OK)
        return fail(entryName, "cannot be closed");
    m_totalSize += declared;

    // Moving on now, not at the next call, lets the reader close itself after the last entry. The
    // data already read is returned either way.
    const int moved = unzGoToNextFile(m_unz);
    if (moved != UNZ_OK) {
        // The entry read is sound; a damaged directory after it ends the archive here.
        if (moved != UNZ_END_OF_LIST_OF_FILE)
            ofLog(OF_ERROR, "ZipReader: the entry after \"%s\" cannot be read; reading stops", entryName.c_str());
        close();
    }
    // Set only on success: a failed call leaves size at 0 and name as the caller passed it.
    size = static_cast<std::size_t>(declared);
    name = std::move(entryName);
    return data;
}
