#pragma once

#include <cstdlib>
#include <memory>

// Bytes handed out by the zip writer and reader; allocated with malloc, released with free.
struct ZipBytesFree {
    void operator()(unsigned char* bytes) const { std::free(bytes); }
};
using ZipBytes = std::unique_ptr<unsigned char[], ZipBytesFree>;
