/*
 * Builds a zip archive in a growing memory stream through minizip and hands the finished block to
 * the caller without copying it. addFile opens, fills and closes one entry per call; finish closes
 * the archive, which writes the central directory, and only then takes the bytes. m_done and a
 * null m_zip go together after construction, failure and finish, so testing m_done is enough
 * before m_zip is used.
 */
#include "core/codec/ZipWriter.h"

#include "core/codec/ZipMemoryIo.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/time/Clock.h"

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <ctime>

namespace {

// zipWriteInFileInZip takes an unsigned count; larger inputs go in steps of this size.
constexpr std::size_t kWriteStep = std::size_t{1} << 30;

zip_fileinfo entryInfo()
{
    // Zeroing leaves dosDate at 0, which makes minizip take the time from tmz_date.
    zip_fileinfo info{};
    const std::time_t now = static_cast<std::time_t>(Clock::nowSeconds());
    std::tm local{};
    localtime_r(&now, &local);
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    // tm counts years from 1900 and minizip wants the full year: 124 becomes 2024. Months count
    // from 0 in both.
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    return info;
}

// General purpose bit 11: the name is UTF-8 (otherwise readers take it as code page 437).
constexpr uLong kUtf8NameFlag = 1u << 11;
// Info-ZIP's unzip converts the names of entries made on MS-DOS (the library's default
// "made by") from code page 437 whatever bit 11 says, so a UTF-8 name is also marked as
// made on Unix (version 4.5), and then needs a Unix mode: a regular file, rw-r--r--.
constexpr uLong kMadeByUnix = (3u << 8) | 45u;
// The Unix mode belongs in the upper 16 bits of the external attributes.
constexpr uLong kUnixRegularFileAttributes = 0100644ul << 16;

// Plain ASCII needs no mark, and high bytes that are not valid UTF-8 must not be declared as such.
// The cast matters where char is signed: byte 0xC3 would compare as -61.
bool isUtf8BeyondAscii(const std::string& name)
{
    const bool beyondAscii =
        std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    return beyondAscii && isValidUtf8(name);
}

} // namespace

ZipWriter::ZipWriter() : m_file(std::make_unique<zipio::MemoryFile>())
{
    zlib_filefunc64_def functions{};
    zipio::bindToFile(functions, *m_file);
    m_zip = zipOpen2_64(zipio::kArchiveName, APPEND_STATUS_CREATE, nullptr, &functions);
    if (!m_zip) {
        ofLog(OF_ERROR, "ZipWriter: cannot open an archive in memory");
        m_done = true;
    }
}

ZipWriter::~ZipWriter()
{
    // Closing still writes into m_file, which is destroyed only after this body.
    if (m_zip)
        zipClose(m_zip, nullptr);
}

void ZipWriter::fail()
{
    if (m_zip)
        zipClose(m_zip, nullptr);
    m_zip = nullptr;
    m_done = true;
}

bool ZipWriter::addFile(const std::string& name, const void* bytes, std::size_t length, int level)
{
    if (m_done)
        return false;
    // Refused before minizip is called, so the archive stays usable for further entries.
    if (!bytes && length > 0) {
        ofLog(OF_ERROR, "ZipWriter: entry \"%s\" has no bytes for its length %zu", name.c_str(), length);
        return false;
    }
    if (level < 0 || level > 9)
        level = Z_DEFAULT_COMPRESSION;

    zip_fileinfo info = entryInfo();
    const bool utf8Name = isUtf8BeyondAscii(name);
    if (utf8Name)
        info.external_fa = kUnixRegularFileAttributes;
    // Negative window bits select raw deflate without a zlib header, the form zip entries hold.
    // The last argument turns on zip64 for entries of 4 GiB and more.
    if (zipOpenNewFileInZip4_64(m_zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, level, 0,
                                -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, utf8Name ? kMadeByUnix : 0,
                                utf8Name ? kUtf8NameFlag : 0, 1) != ZIP_OK) {
        ofLog(OF_ERROR, "ZipWriter: cannot open entry \"%s\"; the archive is dropped", name.c_str());
        fail();
        return false;
    }
    const auto* in = static_cast<const unsigned char*>(bytes);
    // An input of 2.5 GiB goes in steps of 1, 1 and 0.5 GiB. With length 0 the loop is skipped and
    // an empty entry is still written.
    for (std::size_t done = 0; done < length;) {
        const std::size_t step = std::min(length - done, kWriteStep);
        if (zipWriteInFileInZip(m_zip, in + done, static_cast<unsigned>(step)) != ZIP_OK) {
            ofLog(OF_ERROR, "ZipWriter: cannot write %zu bytes of entry \"%s\"; the archive is dropped", length,
                  name.c_str());
            // Part of the entry may already be in the stream, so the whole archive is given up,
            // not just this entry.
            fail();
            return false;
        }
        done += step;
    }
    if (zipCloseFileInZip(m_zip) != ZIP_OK) {
        ofLog(OF_ERROR, "ZipWriter: cannot close entry \"%s\"; the archive is dropped", name.c_str());
        fail();
        return false;
    }
    return true;
}

ZipBytes ZipWriter::finish(std::size_t& size)
{
    size = 0;
    if (m_done)
        return nullptr;
    const int result = zipClose(m_zip, nullptr);
    // The handle is gone whatever zipClose answered; clearing it keeps the destructor from closing
    // it twice.
    m_zip = nullptr;
    m_done = true;
    if (result != ZIP_OK) {
        ofLog(OF_ERROR, "ZipWriter: cannot write the archive's central directory (error %d)", result);
        return nullptr;
    }
    // The stream's block comes from malloc, which matches the free in ZipBytes.
    ZipBytes bytes(m_file->stream.release(size));
    if (!bytes)
        size = 0;
    return bytes;
}
