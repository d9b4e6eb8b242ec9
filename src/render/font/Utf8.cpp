/*
 * Decodes one UTF-8 character within a given end; each rejected sequence takes the same way out, a
 * replacement of length 1, so callers can step on from the next byte.
 */
#include "render/font/Utf8.h"

#include "core/text/StringUtils.h"

Utf8Char decodeUTF8(const char* text, const char* end)
{
    if (text == nullptr || text >= end)
        return {0, 0};
    const auto lead = static_cast<unsigned char>(*text);
    if (lead < 0x80)
        return {lead, 1};

    const Utf8Char invalid{kReplacementCharacter, 1};
    const int length = utf8LeadLength(lead);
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
    // The smallest code each length may hold, indexed by length: E0 80 AF gives 0x2F, below 0x800,
    // and is refused as overlong.
    static constexpr std::uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return invalid;
    return {code, length};
}
