/*
 * Collects distinct UTF-8 characters by cutting text at the length each lead byte announces. The
 * later bytes of a sequence are not checked, and a repeated character is stored once.
 */
#include "core/localization/CharsetRetriever.h"

#include <algorithm>

std::size_t utf8SequenceLength(unsigned char leadByte)
{
    if (leadByte < 0x80) {
        return 1;
    }
    if (leadByte >= 0xC0 && leadByte <= 0xDF) {
        return 2;
    }
    if (leadByte >= 0xE0 && leadByte <= 0xEF) {
        return 3;
    }
    if (leadByte >= 0xF0 && leadByte <= 0xF7) {
        return 4;
    }
    if (leadByte >= 0xF8 && leadByte <= 0xFB) {
        return 5;
    }
    if (leadByte == 0xFC) {
        return 6;
    }
    return 1;
}

void CharsetRetriever::addUtf8CharsToSet(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        // The cap keeps the cut inside the text: a three-byte lead with two bytes left gives 2.
        // The length is at least 1, so the loop ends.
        const std::size_t length =
            std::min(utf8SequenceLength(static_cast<unsigned char>(text[pos])), text.size() - pos);
        m_chars.emplace(text.substr(pos, length));
        pos += length;
    }
}

std::string CharsetRetriever::toString() const
{
    std::string result;
    for (const auto& c : m_chars) {
        result += c;
    }
    return result;
}
