// Arbitrary bytes as a download answer's "Content-Range" and "Content-Length" (the text before
// and after the first line break), with a status and the bytes kept taken from the input:
// never a crash; a parsed range is ordered and inside its total; a resumed download keeps
// bytes only from a 206 whose range starts where it stopped, a fresh one only from a 2xx.
#include "online/DownloadAnswer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void require(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace download_answer;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t lineBreak = text.find('\n');
    const std::string rangeText = text.substr(0, lineBreak);
    const std::string lengthText = lineBreak == std::string::npos ? std::string() : text.substr(lineBreak + 1);
    const std::optional<ContentRange> range = parseContentRange(rangeText);
    if (range) {
        require(range->total >= -1);
        if (range->first >= 0) {
            require(range->first <= range->last);
            require(range->total < 0 || range->last < range->total);
        } else {
            require(range->last == -1 && range->total >= 0);
        }
    }
    const std::optional<std::int64_t> length = parseContentLength(lengthText);
    require(!length || *length >= 0);

    static constexpr int kStatuses[] = {200, 204, 206, 301, 404, 416, 500};
    const int status = kStatuses[size % 7];
    const std::int64_t loaded = range && range->first > 0 && size % 2 == 0 ? range->first : (size % 3) * 1000;
    Before before;
    before.bytesLoaded = loaded;
    before.bytesExpected = loaded > 0 ? (range && range->total > 0 ? range->total : 3000) : 0;
    before.temporarySize = loaded;
    const Judgement judged = judge({status, rangeText, lengthText}, before);
    if (judged.verdict == Verdict::Accept) {
        require(status >= 200 && status <= 299);
        require(judged.total >= 0);
        if (loaded > 0)
            require(status == 206 && range && range->first == loaded && judged.total == before.bytesExpected);
    }
    return 0;
}
