/*
 * Replaces the global operator new and delete with versions built on malloc and free, and tallies
 * the allocations of a thread while an AllocationCount lives on it. The constructor notes the
 * thread's running total and switches the tally on, count() returns the growth since then, and the
 * destructor switches the tally off. Both variables are thread_local, so the operators need no
 * lock.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool t_counting = false;
thread_local std::uint64_t t_allocations = 0;

void* allocate(std::size_t size)
{
    if (t_counting)
        ++t_allocations;
    // malloc(0) may return null, which would look like a failure here, while operator new must
    // return a non-null pointer even for size 0.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align)
{
    if (t_counting)
        ++t_allocations;
    const auto alignment = static_cast<std::size_t>(align);
    // Rounds up to a multiple of the alignment for aligned_alloc: 100 bytes at alignment 64 become
    // (100 + 63) / 64 * 64 = 128.
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    if (void* p = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded))
        return p;
    throw std::bad_alloc();
}

} // namespace

namespace bench {

AllocationCount::AllocationCount() : m_start(t_allocations)
{
    t_counting = true;
}

AllocationCount::~AllocationCount()
{
    t_counting = false;
}

std::uint64_t AllocationCount::count() const
{
    return t_allocations - m_start;
}

} // namespace bench

void* operator new(std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size)
{
    return allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow form reports failure as null; an exception leaving a noexcept function would end
    // the program.
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new(std::size_t size, std::align_val_t align)
{
    return allocateAligned(size, align);
}

void* operator new[](std::size_t size, std::align_val_t align)
{
    return allocateAligned(size, align);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
