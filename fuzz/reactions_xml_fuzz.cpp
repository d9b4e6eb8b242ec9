// Arbitrary bytes as an episode's reactions file in its XML form.
#include "reactions_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzzReactionsFile(data, size, false);
}
