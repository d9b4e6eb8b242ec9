#include "core/json/BlockAllocator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
// Blocks double from the configured size up to this, so a large document takes a few
// dozen heap blocks instead of thousands, while a small one still takes a single block.
constexpr std::size_t kMaxGrownBlockSize = 64 * 1024;
} // namespace

block_allocator::block_allocator(std::size_t blockSize) : m_blockSize(blockSize), m_nextBlockSize(blockSize)
{
}

block_allocator::~block_allocator()
{
    while (m_head != nullptr) {
        block* next = m_head->next;
        std::free(m_head);
        m_head = next;
    }
}

void* block_allocator::mallocSlow(std::size_t size)
{
    const std::size_t total = std::max(m_nextBlockSize, size + kHeaderSize);
    void* memory = std::malloc(total);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    // The rest of the previous block is not used again.
    block* fresh = static_cast<block*>(memory);
    fresh->size = total;
    fresh->used = kHeaderSize + size;
    fresh->next = m_head;
    m_head = fresh;
    m_nextBlockSize = std::min(std::max(m_nextBlockSize * 2, m_blockSize), std::max(kMaxGrownBlockSize, m_blockSize));
    return reinterpret_cast<char*>(fresh) + kHeaderSize;
}

char* block_allocator::copyString(const char* text, std::size_t length)
{
    char* copy = static_cast<char*>(malloc(length + 1));
    if (length != 0) {
        std::memcpy(copy, text, length);
    }
    copy[length] = '\0';
    return copy;
}
