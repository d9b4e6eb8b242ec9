// Arbitrary bytes as the credits file: the reader refuses or reads them, never crashes or
// throws. Every credit it keeps is complete.
#include "screens/options/CreditsReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const CreditRecord& credit : readCredits(text, "fuzz/credits.xml")) {
        if (credit.xml.empty() || credit.title.empty() || credit.first.empty() || credit.second.empty() ||
            credit.names.empty())
            std::abort();
    }
    return 0;
}
