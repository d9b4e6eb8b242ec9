#include "core/codec/ZipMemoryIo.h"

#include "core/codec/MemoryStream.h"

#include <climits>
#include <cstdint>
#include <new>

namespace {

zipio::MemoryFile* fileOf(voidpf opaque)
{
    return static_cast<zipio::MemoryFile*>(opaque);
}
MemoryStream* streamOf(voidpf opaque)
{
    return &fileOf(opaque)->stream;
}

voidpf ZCALLBACK openStream(voidpf opaque, const void* /*filename*/, int /*mode*/)
{
    return opaque;
}

uLong ZCALLBACK readStream(voidpf opaque, voidpf /*stream*/, void* buf, uLong size)
{
    const std::size_t got = streamOf(opaque)->read(buf, size);
    fileOf(opaque)->shortRead = got < size;
    return static_cast<uLong>(got);
}

uLong ZCALLBACK writeStream(voidpf opaque, voidpf /*stream*/, const void* buf, uLong size)
{
    // No exception may cross the C library; a failed growth is a short write.
    try {
        return static_cast<uLong>(streamOf(opaque)->write(buf, size));
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

ZPOS64_T ZCALLBACK tellStream(voidpf opaque, voidpf /*stream*/)
{
    const long position = streamOf(opaque)->tell();
    return position < 0 ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(position);
}

long ZCALLBACK seekStream(voidpf opaque, voidpf /*stream*/, ZPOS64_T offset, int origin)
{
    MemoryStream* s = streamOf(opaque);
    // minizip passes offsets unsigned; wrap-around arithmetic gives the intended target.
    std::uint64_t target = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        target = offset;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        target = static_cast<std::uint64_t>(s->tell()) + offset;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        target = static_cast<std::uint64_t>(s->size()) + offset;
        break;
    default:
        return -1;
    }
    // Offsets read from a damaged archive may point anywhere: nothing lies past the end.
    if (target > s->size() || target > static_cast<std::uint64_t>(LONG_MAX))
        return -1;
    return s->seek(static_cast<long>(target), MemoryStream::kSeekStart) == 0 ? 0 : -1;
}

int ZCALLBACK closeStream(voidpf /*opaque*/, voidpf /*stream*/)
{
    return 0;
}

// A damaged archive would otherwise be read past its end as if the missing bytes were there.
int ZCALLBACK errorStream(voidpf opaque, voidpf /*stream*/)
{
    return fileOf(opaque)->shortRead ? 1 : 0;
}

} // namespace

namespace zipio {

void bindToFile(zlib_filefunc64_def& functions, MemoryFile& file)
{
    functions.zopen64_file = openStream;
    functions.zread_file = readStream;
    functions.zwrite_file = writeStream;
    functions.ztell64_file = tellStream;
    functions.zseek64_file = seekStream;
    functions.zclose_file = closeStream;
    functions.zerror_file = errorStream;
    functions.opaque = &file;
}

} // namespace zipio
