// Arbitrary bytes into the in-memory zip reader: it must refuse or read, never crash,
// and never hand out more than its caps allow.
#include "core/codec/ZipReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ZipReader reader(data, size);
    std::uint64_t total = 0;
    for (;;) {
        std::size_t entrySize = 0;
        std::string name;
        ZipBytes bytes = reader.nextFile(entrySize, name);
        if (!bytes)
            break;
        total += entrySize;
        if (entrySize > ZipReader::kMaxEntrySize || total > ZipReader::kMaxTotalSize)
            std::abort();
        // Touch every byte so the sanitizer sees reads past the buffer.
        volatile unsigned char sink = 0;
        for (std::size_t i = 0; i < entrySize; ++i)
            sink = sink ^ bytes[i];
    }
    return 0;
}
