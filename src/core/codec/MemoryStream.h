#pragma once

// A growable byte buffer with a read/write position: the backing store of in-memory
// zip archives.

#include <cstddef>
#include <memory>

class MemoryStream {
public:
    static constexpr int kSeekCurrent = 0;
    static constexpr int kSeekStart = 1;
    static constexpr int kSeekEnd = 2;

    MemoryStream() = default;
    // Copies the bytes; no buffer for a null pointer or a count of 0.
    MemoryStream(const void* bytes, std::size_t count);
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    // Copies up to `count` bytes from the position and advances it; nothing past the end.
    std::size_t read(void* destination, std::size_t count);
    // Writes at the position, growing the buffer (zero-filling any gap) when needed;
    // 0 when the buffer cannot grow.
    std::size_t write(const void* source, std::size_t count);
    long tell() const { return m_position; }
    // Origins kSeekCurrent, kSeekStart, kSeekEnd. -1, and no change, for another origin
    // or a position that would fall before the start.
    int seek(long offset, int origin);
    // Hands over the buffer (free it with std::free); the stream keeps size and position.
    unsigned char* release(std::size_t& size);

    std::size_t size() const { return m_size; }
    const unsigned char* data() const { return m_buffer.get(); }

private:
    struct FreeDeleter {
        void operator()(unsigned char* p) const;
    };

    // After release() the size is kept but no bytes are held: reads see an empty stream.
    std::size_t storedSize() const { return m_buffer ? m_size : 0; }

    std::unique_ptr<unsigned char, FreeDeleter> m_buffer;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    long m_position = 0;
};
