/*
 * Converts between bytes and Base64 text by moving 24 bits at a time: three bytes on one side,
 * four characters of 6 bits on the other. The encoder indexes the alphabet directly, while the
 * decoder uses the reverse table built from it at compile time. The string versions of the decoder
 * size a buffer and leave the work to the one that writes into raw memory.
 */
#include "core/codec/Base64.h"

#include <array>
#include <cstdint>
#include <utility>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr unsigned char kStop = 0xff;

// Values run from 0 to 63, so the stop mark 0xff cannot clash with one; "=" has no entry of its
// own and therefore ends decoding.
constexpr std::array<unsigned char, 256> makeDecodeTable()
{
    std::array<unsigned char, 256> table{};
    for (auto& v : table)
        v = kStop;
    for (unsigned i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<unsigned char>(i);
    return table;
}

constexpr auto kDecode = makeDecodeTable();

} // namespace

std::string base64Encode(const void* bytes, std::size_t length)
{
    if (!bytes || length == 0)
        return {};
    const auto* in = static_cast<const unsigned char*>(bytes);
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        // The bytes 77, 97, 110 ("Man") split into 19, 22, 5, 46, which gives "TWFu".
        const std::uint32_t v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = length - i;
    if (rest == 1) {
        const std::uint32_t v = in[i] << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const std::uint32_t v = (in[i] << 16) | (in[i + 1] << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::size_t base64Decode(std::string_view text, unsigned char* out)
{
    if (!out)
        return 0;
    std::size_t written = 0;
    std::uint32_t group = 0;
    int count = 0;
    for (char c : text) {
        const unsigned char v = kDecode[static_cast<unsigned char>(c)];
        if (v == kStop)
            break;
        group = (group << 6) | v;
        if (++count == 4) {
            out[written++] = static_cast<unsigned char>(group >> 16);
            out[written++] = static_cast<unsigned char>(group >> 8);
            out[written++] = static_cast<unsigned char>(group);
            group = 0;
            count = 0;
        }
    }
    // Two characters carry one byte, three carry two; a lone one carries none.
    if (count == 2) {
        // Two characters hold 12 bits, of which the low 4 are dropped: "TQ" is 19 and 16, so the
        // group is 1232 and 1232 >> 4 is 77.
        out[written++] = static_cast<unsigned char>(group >> 4);
    } else if (count == 3) {
        // Three characters hold 18 bits, so the low 2 are dropped.
        out[written++] = static_cast<unsigned char>(group >> 10);
        out[written++] = static_cast<unsigned char>(group >> 2);
    }
    return written;
}

std::string base64Decode(std::string_view text)
{
    std::string out(text.size() * 3 / 4 + 1, '\0');
    base64Decode(text, reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

void base64DecodeToString(const std::string& text, std::string& output)
{
    // Decode into a fresh string first: text and output may be the same object.
    std::string decoded = base64Decode(text);
    output = std::move(decoded);
}
