#pragma once

// File functions of the zip library bound to one MemoryStream: lets minizip create
// and read archives that live only in memory. Internal to the zip writer and reader.

#include "core/codec/MemoryStream.h"

#include <ioapi.h>

#include <cstddef>

namespace zipio {

// The name minizip is given to open; the functions ignore it and use the file.
inline constexpr char kArchiveName[] = "memory.zip";

// The archive bytes and what the library's error test reports.
struct MemoryFile {
    MemoryFile() = default;
    MemoryFile(const void* bytes, std::size_t count) : stream(bytes, count) { }

    MemoryStream stream;
    // The last read delivered fewer bytes than asked. minizip reads single bytes
    // and takes a short read for success unless the error test says otherwise.
    bool shortRead = false;
};

// Fills `functions` so that every call goes to `file`, which must outlive the archive.
void bindToFile(zlib_filefunc64_def& functions, MemoryFile& file);

} // namespace zipio
