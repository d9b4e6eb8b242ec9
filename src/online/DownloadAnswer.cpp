/*
 * Reads the two size headers of a download's answer and weighs them, with the status, against what
 * the download had before. The parsers answer nullopt for text that does not fit the form, so
 * judge() treats a broken range like a missing one and a broken length as an unknown size. judge()
 * goes through its checks in a fixed order and returns at the first that fails; only an answer
 * that passes them all is accepted. Nothing here touches a file or keeps state.
 */
#include "online/DownloadAnswer.h"

#include <cctype>
#include <limits>

namespace download_answer {

namespace {

// Header text reaches this with its line ending still on, as the transfer cuts off only the name,
// so CR and LF go from the back.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

std::optional<std::int64_t> digits(std::string_view text)
{
    // The largest int64 has 19 digits, so longer text is refused, even when its front is zeros. An
    // empty text is no number either.
    if (text.empty() || text.size() > 19)
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const int digit = c - '0';
        // Tested before multiplying, since signed overflow is undefined: after 922337203685477580
        // a 7 still fits and gives the maximum, an 8 is refused.
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

Judgement verdict(Verdict kind, std::int64_t total, std::string reason)
{
    return {kind, total, std::move(reason)};
}

} // namespace

std::optional<ContentRange> parseContentRange(std::string_view value)
{
    value = trimmed(value);
    constexpr std::string_view kUnit = "bytes";
    if (value.size() <= kUnit.size() || value.substr(0, kUnit.size()) != kUnit ||
        (value[kUnit.size()] != ' ' && value[kUnit.size()] != '\t'))
        return std::nullopt;
    value = trimmed(value.substr(kUnit.size()));
    const std::size_t slash = value.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const std::string_view range = value.substr(0, slash);
    const std::string_view total = value.substr(slash + 1);
    ContentRange parsed;
    if (total != "*") {
        const std::optional<std::int64_t> number = digits(total);
        if (!number)
            return std::nullopt;
        parsed.total = *number;
    }
    if (range == "*") {
        // "bytes */*" says nothing at all.
        if (parsed.total < 0)
            return std::nullopt;
        return parsed;
    }
    const std::size_t dash = range.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    const std::optional<std::int64_t> first = digits(range.substr(0, dash));
    const std::optional<std::int64_t> last = digits(range.substr(dash + 1));
    // Positions count from 0, so the last lies below the total: "bytes 0-99/100" passes, "bytes
    // 0-100/100" does not. An unknown total (-1) skips that test.
    if (!first || !last || *last < *first || (parsed.total >= 0 && *last >= parsed.total))
        return std::nullopt;
    parsed.first = *first;
    parsed.last = *last;
    return parsed;
}

std::optional<std::int64_t> parseContentLength(std::string_view value)
{
    return digits(trimmed(value));
}

Judgement judge(const Answer& answer, const Before& before)
{
    const bool resuming = before.bytesLoaded > 0;
    const std::optional<ContentRange> range =
        answer.contentRange ? parseContentRange(*answer.contentRange) : std::nullopt;
    if (answer.status < 200 || answer.status > 299) {
        // The range no longer fits the file: it changed on the server.
        if (resuming && answer.status == 416)
            return verdict(Verdict::Restart, 0, "the server refused the range");
        return verdict(Verdict::Fail, 0, "HTTP status " + std::to_string(answer.status));
    }
    std::int64_t total = 0;
    if (resuming) {
        if (answer.status != 206)
            return verdict(Verdict::Restart, 0, "the answer ignored the range");
        if (!range || range->first != before.bytesLoaded)
            return verdict(Verdict::Restart, 0, "the answer's range does not start at the bytes kept");
        total = range->total > 0 ? range->total : 0;
    } else if (answer.status == 206) {
        // Parts of a file we did not ask parts of: nothing to keep.
        if (!range || range->first != 0)
            return verdict(Verdict::Fail, 0, "a part of the file came unasked");
        total = range->total > 0 ? range->total : 0;
    } else if (range && range->total > 0) {
        total = range->total;
    } else if (answer.contentLength) {
        total = parseContentLength(*answer.contentLength).value_or(0);
    }
    // An unknown total is 0 here and so differs from a size known earlier: that restarts too.
    if (before.bytesExpected >= 1 && total != before.bytesExpected)
        return verdict(Verdict::Restart, 0, "the file's size changed");
    if (!before.temporarySize) {
        if (resuming)
            return verdict(Verdict::Restart, 0, "the partial file is missing");
    } else if (!resuming && *before.temporarySize > 0) {
        return verdict(Verdict::Restart, 0, "a partial file was left over");
    } else if (resuming && *before.temporarySize != before.bytesLoaded) {
        return verdict(Verdict::Restart, 0, "the partial file's size differs from the bytes kept");
    }
    // Only the bytes still to come need room: with 400 of 1000 kept, 600 free is enough and 599 is
    // not. An unknown total (0) skips the check, and the comparison with bytesLoaded keeps the
    // difference positive before the cast.
    if (before.freeSpace && total > before.bytesLoaded &&
        *before.freeSpace < static_cast<std::uint64_t>(total - before.bytesLoaded))
        return verdict(Verdict::Drop, total, "not enough free space for the file");
    return verdict(Verdict::Accept, total, {});
}

} // namespace download_answer
