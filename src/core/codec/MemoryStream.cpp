/*
 * Keeps bytes in one malloc block with a single position that reading and writing share, so a read
 * after a write starts where the write stopped unless seek moves it. write enlarges the block as
 * needed, and release gives it away while size and position stay. read and write therefore measure
 * against storedSize(), which is 0 once no block is held.
 */
#include "core/codec/MemoryStream.h"

#include "core/text/OfUtils.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

void MemoryStream::FreeDeleter::operator()(unsigned char* p) const
{
    std::free(p);
}

MemoryStream::MemoryStream(const void* bytes, std::size_t count)
{
    if (!bytes || count == 0)
        return;
    auto* buffer = static_cast<unsigned char*>(std::malloc(count));
    if (!buffer) {
        ofLog(OF_ERROR, "MemoryStream: cannot allocate %zu bytes; the stream stays empty.", count);
        return;
    }
    std::memcpy(buffer, bytes, count);
    m_buffer.reset(buffer);
    m_size = count;
    m_capacity = count;
}

std::size_t MemoryStream::read(void* destination, std::size_t count)
{
    if (!destination || count == 0 || m_position < 0)
        return 0;
    const auto position = static_cast<std::size_t>(m_position);
    const std::size_t stored = storedSize();
    if (position >= stored)
        return 0;
    const std::size_t n = count < stored - position ? count : stored - position;
    std::memcpy(destination, m_buffer.get() + position, n);
    m_position += static_cast<long>(n);
    return n;
}

std::size_t MemoryStream::write(const void* source, std::size_t count)
{
    if (!source || count == 0 || m_position < 0)
        return 0;
    const auto position = static_cast<std::size_t>(m_position);
    // Keeps the sum below from wrapping to a small end that would pass the capacity test.
    if (count > SIZE_MAX - position)
        return 0;
    const std::size_t end = position + count;
    const std::size_t stored = storedSize();
    if (end > m_capacity || !m_buffer) {
        // Grown geometrically: the zip writer adds a few bytes at a time.
        std::size_t capacity = std::max<std::size_t>(end, 256);
        // With 256 bytes full and 10 more to write, end is 266 and doubling gives 512. After
        // release() the old capacity describes no block, so it is not doubled.
        if (m_buffer && m_capacity <= SIZE_MAX / 2)
            capacity = std::max(capacity, m_capacity * 2);
        // The old block is dropped only after the copy, so a failed allocation leaves bytes, size
        // and position unchanged.
        auto* grown = static_cast<unsigned char*>(std::malloc(capacity));
        if (!grown) {
            ofLog(OF_ERROR, "MemoryStream: cannot grow to %zu bytes; nothing written.", end);
            return 0;
        }
        if (stored != 0)
            std::memcpy(grown, m_buffer.get(), stored);
        m_buffer.reset(grown);
        m_capacity = capacity;
    }
    // seek may have passed the end: with 4 bytes stored and position 10, bytes 4 to 9 become zero.
    if (position > stored)
        std::memset(m_buffer.get() + stored, 0, position - stored);
    if (end > stored)
        m_size = end;
    std::memcpy(m_buffer.get() + position, source, count);
    m_position += static_cast<long>(count);
    return count;
}

int MemoryStream::seek(long offset, int origin)
{
    long base = 0;
    switch (origin) {
    case kSeekCurrent:
        base = m_position;
        break;
    case kSeekStart:
        base = 0;
        break;
    case kSeekEnd:
        base = static_cast<long>(m_size);
        break;
    default:
        return -1;
    }
    long target = 0;
    // Size 10 and offset -3 from the end give 7. A target past the end is accepted.
    if (__builtin_add_overflow(base, offset, &target) || target < 0)
        return -1;
    m_position = target;
    return 0;
}

unsigned char* MemoryStream::release(std::size_t& size)
{
    if (!m_buffer) {
        size = 0;
        return nullptr;
    }
    size = m_size;
    return m_buffer.release();
}
