// Arbitrary bytes as the falling game's "userData": read for a 6 x 7 field or refused, never a
// crash; what a read save writes reads back and writes the same text again.
#include "minigames/matchtrix/MatchTrixSave.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto save = MatchTrixSave::fromText(bytes, 6, 7);
    if (!save)
        return 0;
    const std::string written = save->toText();
    const auto again = MatchTrixSave::fromText(written, 6, 7);
    if (!again || again->toText() != written)
        std::abort();
    return 0;
}
