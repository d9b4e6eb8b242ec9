#include "render/font/Utf8.h"

namespace {

// The obsolete 5- and 6-byte forms are not decoded: their leads count as one byte.
int leadLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC0 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF7)
        return 4;
    return 1;
}

} // namespace

Utf8Char decodeUTF8(const char* text, const char* end)
{
    if (text == nullptr || text >= end)
        return {0, 0};
    const auto lead = static_cast<unsigned char>(*text);
    if (lead < 0x80)
        return {lead, 1};

    const Utf8Char invalid{kReplacementCharacter, 1};
    const int length = leadLength(lead);
    if (length == 1 || lead > 0xF4)
        return invalid;
    if (end - text < length)
        return invalid;

    std::uint32_t code = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80)
            return invalid;
        code = (code << 6) | (byte & 0x3F);
    }
    static constexpr std::uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return invalid;
    return {code, length};
}
