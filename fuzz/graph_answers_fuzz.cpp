// Arbitrary bytes as a Graph API answer: never a crash; a player id taken from it is 1 to 64
// ASCII letters or digits; the readers agree with the parsed document.
#include "core/json/Json.h"
#include "online/FacebookGraphAnswers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Json json(text);
    if (const auto id = graph::userId(text)) {
        require(!json.hasError());
        require(!id->empty() && id->size() <= graph::kMaxUserIdLength);
        for (char c : *id)
            require((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
    }
    const std::string token = graph::exchangedToken(text);
    require(token.empty() || !json.hasError());
    if (graph::errorCode(text))
        require(!json.hasError() && !json.get("error").get("code").isNull());
    if (graph::hasUsername(text))
        require(!json.hasError());
    if (graph::hasLikes(text))
        require(!json.hasError() && !json.get("data").firstChild().isNull());
    return 0;
}
