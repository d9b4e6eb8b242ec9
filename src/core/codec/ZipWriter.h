#pragma once

#include "core/codec/ZipBytes.h"

#include <cstddef>
#include <memory>
#include <string>

namespace zipio {
struct MemoryFile;
}

// Builds a zip archive entirely in memory, one deflated entry per addFile.
class ZipWriter {
public:
    // Opens an empty archive; a failure leaves a writer that adds nothing and yields no bytes.
    ZipWriter();
    // Discards the archive when finish was not called.
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Adds one entry compressed with deflate at `level` (0 to 9; anything else is the
    // library's default). A name with UTF-8 beyond ASCII is marked as UTF-8 (and as made on Unix). False, and nothing added, once the archive is finished or failed.
    // A failure while the entry is written fails the whole archive: finish then yields nothing.
    bool addFile(const std::string& name, const void* bytes, std::size_t length, int level = -1);

    // Closes the archive and hands over its bytes; `size` receives their count. Nothing (and
    // size 0) after an earlier finish, or when the archive failed.
    ZipBytes finish(std::size_t& size);

private:
    void fail();

    std::unique_ptr<zipio::MemoryFile> m_file; // the archive bytes
    void* m_zip = nullptr;
    bool m_done = false; // finished or failed
};
