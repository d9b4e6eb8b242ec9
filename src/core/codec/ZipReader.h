#pragma once

#include "core/codec/ZipBytes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zipio {
struct MemoryFile;
}

// Reads the entries of a zip archive held in memory, in central-directory order.
// Declared sizes are capped before anything is allocated, so a damaged or hostile
// archive cannot make the reader allocate more than the caps.
class ZipReader {
public:
    static constexpr std::uint64_t kMaxEntrySize = std::uint64_t{64} << 20; // uncompressed, per entry
    static constexpr std::uint64_t kMaxTotalSize = std::uint64_t{64} << 20; // uncompressed, all entries
    static constexpr std::uint64_t kMaxEntries = 65535;

    // Tighter caps for a caller that knows its archives are small; each is held to the
    // reader's own cap above.
    struct Limits {
        std::uint64_t maxEntrySize;
        std::uint64_t maxTotalSize;
        std::uint64_t maxEntries;
    };

    // Copies the bytes and opens them on the first entry; bytes that are not an archive,
    // an archive without entries or with more than the entry cap leave a failed reader.
    ZipReader(const void* bytes, std::size_t length);
    ZipReader(const void* bytes, std::size_t length, const Limits& limits);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // The current entry's uncompressed bytes (never null for an empty entry), its size and
    // name, then moves on. Nothing (size 0) when the reader failed or has finished, and for
    // an entry that cannot be read whole with a matching CRC, which also fails the reader.
    ZipBytes nextFile(std::size_t& size, std::string& name);

private:
    void close();
    ZipBytes fail(const std::string& entry, const std::string& what);

    std::unique_ptr<zipio::MemoryFile> m_file; // the archive bytes
    void* m_unz = nullptr;
    Limits m_limits;
    std::uint64_t m_totalSize = 0;
};
