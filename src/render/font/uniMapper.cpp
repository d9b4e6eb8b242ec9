/*
 * Gives code points consecutive glyph indices through a two-level table whose owners are counted.
 * Page 0 stays all zeros and stands for every high byte without a page, so a lookup needs no
 * branch and yields 0 for an unknown character. The creator holds the first share; hold trades the
 * others.
 */
#include "render/font/uniMapper.h"

#include "render/font/Utf8.h"

namespace {
uniMapper* g_current = nullptr;
}

uniMapper::uniMapper(const std::string& charset)
{
    m_pages.push_back(std::make_unique<std::uint32_t[]>(256));
    const std::string& text = charset.empty() ? defaultCharset() : charset;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const Utf8Char c = decodeUTF8(p, end);
        add(c.code);
        p += c.length;
    }
    add(' ');
}

const std::string& uniMapper::defaultCharset()
{
    static const std::string kDefault = " 0123456789~!@#$%^&*()_+|\\/?><'-=.,:;`"
                                        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    return kDefault;
}

void uniMapper::add(std::uint32_t code)
{
    const std::uint32_t high = (code >> 8) & 0xFF;
    if (m_pageTable[high] == 0) {
        m_pages.push_back(std::make_unique<std::uint32_t[]>(256));
        m_pageTable[high] = static_cast<std::uint32_t>(m_pages.size() - 1);
    }
    std::uint32_t& entry = m_pages[m_pageTable[high]][code & 0xFF];
    // A repeated character keeps its first index: "aba" gives a 1 and b 2, and the space added
    // last gets 3.
    if (entry == 0)
        entry = m_next++;
}

std::uint32_t uniMapper::getIndex(std::uint32_t code) const
{
    return m_pages[m_pageTable[(code >> 8) & 0xFF]][code & 0xFF];
}

std::vector<std::uint32_t> uniMapper::codePoints() const
{
    std::vector<std::uint32_t> result;
    // The order is by code, not by index: for "ba", b has index 1, yet the result is space, a, b.
    for (std::uint32_t high = 0; high < 256; ++high) {
        if (m_pageTable[high] == 0)
            continue;
        const std::uint32_t* page = m_pages[m_pageTable[high]].get();
        for (std::uint32_t low = 0; low < 256; ++low)
            if (page[low] != 0)
                result.push_back(high << 8 | low);
    }
    return result;
}

void uniMapper::release()
{
    if (--m_shares <= 0)
        delete this;
}

uniMapper* uniMapper::current()
{
    return g_current;
}

void uniMapper::setCurrent(uniMapper* mapper)
{
    hold(g_current, mapper);
}

void uniMapper::hold(uniMapper*& slot, uniMapper* mapper)
{
    // Retained before the release, so that a mapper already in the slot with one share left is not
    // deleted here.
    if (mapper != nullptr)
        mapper->retain();
    if (slot != nullptr)
        slot->release();
    slot = mapper;
}
