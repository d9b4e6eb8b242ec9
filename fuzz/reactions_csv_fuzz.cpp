// Arbitrary bytes as an episode's reactions file in its comma-separated form.
#include "reactions_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzzReactionsFile(data, size, true);
}
