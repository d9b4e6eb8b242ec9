#pragma once

#include <cstddef>
#include <cstdint>

// Bump allocator for the nodes and texts of one Json document. Memory comes from a
// list of blocks, newest first, and is only given back when the allocator dies.
class block_allocator {
public:
    static constexpr std::size_t kAlignment = alignof(std::max_align_t) < 8 ? 8 : alignof(std::max_align_t);

    explicit block_allocator(std::size_t blockSize);
    ~block_allocator();

    block_allocator(const block_allocator&) = delete;
    block_allocator& operator=(const block_allocator&) = delete;

    // Never returns null; running out of memory throws std::bad_alloc like operator new.
    void* malloc(std::size_t size)
    {
        size = (size + kAlignment - 1) & ~(kAlignment - 1);
        if (m_head != nullptr && m_head->size - m_head->used >= size) {
            char* result = reinterpret_cast<char*>(m_head) + m_head->used;
            m_head->used += size;
            return result;
        }
        return mallocSlow(size);
    }

    // Copies `length` bytes and a terminating zero.
    char* copyString(const char* text, std::size_t length);

private:
    struct block {
        std::size_t size; // whole block, header included
        std::size_t used; // header included
        block* next;
    };
    static constexpr std::size_t kHeaderSize = (sizeof(block) + kAlignment - 1) & ~(kAlignment - 1);

    void* mallocSlow(std::size_t size);

    block* m_head = nullptr;
    std::size_t m_blockSize;
    std::size_t m_nextBlockSize;
};
