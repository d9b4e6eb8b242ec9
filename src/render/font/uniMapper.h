#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The code points fonts rasterise, with their glyph indices. One table is shared by every
// font of a language (counted with retain/release). Lookups use the low 16 bits of a code
// point: its high byte picks a page of 256 indices, its low byte the entry.
class uniMapper {
public:
    // Every code point of the UTF-8 text in order, then the space; an empty text stands
    // for the default set of 90 characters.
    explicit uniMapper(const std::string& charset);
    uniMapper(const uniMapper&) = delete;
    uniMapper& operator=(const uniMapper&) = delete;

    // Gives the code point the next index unless it has one.
    void add(std::uint32_t code);
    // 0 when the code point has no glyph.
    std::uint32_t getIndex(std::uint32_t code) const;
    // The next index: code points added plus one.
    std::uint32_t count() const { return m_next; }
    // The added code points by high byte, then low byte.
    std::vector<std::uint32_t> codePoints() const;

    void retain() { ++m_shares; }
    // Deletes the table when the last share goes.
    void release();
    int shareCount() const { return m_shares; }

    // The default character set, in its order.
    static const std::string& defaultCharset();

    // The table new fonts share (not owned here; held by one share). Null when none.
    static uniMapper* current();
    // Holds a share of `mapper` and drops the share of the previous one.
    static void setCurrent(uniMapper* mapper);
    // Points `slot` at `mapper` (either may be null), holding a share of it and dropping
    // the share of the table the slot held.
    static void hold(uniMapper*& slot, uniMapper* mapper);

private:
    ~uniMapper() = default;

    std::uint32_t m_pageTable[256] = {};
    std::vector<std::unique_ptr<std::uint32_t[]>> m_pages;
    std::uint32_t m_next = 1;
    int m_shares = 1;
};
