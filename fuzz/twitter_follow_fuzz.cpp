// Arbitrary bytes as the friendship answer and as the address of the game's account page:
// never a crash; the answer reads "true" or "false", and "true" only when the parsed
// document says followed_by is true; an account name is never empty and holds no "/".
#include "core/json/Json.h"
#include "social/TwitterAnswers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string result = twitterFollowResult(text);
    if (result != "true" && result != "false")
        std::abort();
    if (result == "true") {
        const Json json(text);
        if (json.hasError() || !json.get("relationship").get("target").get("followed_by").isTrue())
            std::abort();
    }
    if (const auto name = twitterAccountName(text)) {
        if (name->empty() || name->find('/') != std::string::npos)
            std::abort();
    }
    return 0;
}
