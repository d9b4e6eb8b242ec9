// Arbitrary bytes into the in-memory zip reader: it must refuse or read, never crash,
// and never hand out more than its caps allow, its own or a caller's tighter ones.
#include "core/codec/ZipReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void readAll(ZipReader& reader, const ZipReader::Limits& limits)
{
    std::uint64_t total = 0;
    std::uint64_t entries = 0;
    for (;;) {
        std::size_t entrySize = 0;
        std::string name;
        ZipBytes bytes = reader.nextFile(entrySize, name);
        if (!bytes)
            break;
        total += entrySize;
        if (entrySize > limits.maxEntrySize || total > limits.maxTotalSize || ++entries > limits.maxEntries)
            std::abort();
        // Touch every byte so the sanitizer sees reads past the buffer.
        volatile unsigned char sink = 0;
        for (std::size_t i = 0; i < entrySize; ++i)
            sink = sink ^ bytes[i];
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ZipReader reader(data, size);
    readAll(reader, {ZipReader::kMaxEntrySize, ZipReader::kMaxTotalSize, ZipReader::kMaxEntries});

    const ZipReader::Limits tight{64, 96, 2};
    ZipReader tightReader(data, size, tight);
    readAll(tightReader, tight);
    return 0;
}
