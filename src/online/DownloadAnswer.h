#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What a download makes of its answer's status and size headers, before any byte is kept.
namespace download_answer {

// "bytes FIRST-LAST/TOTAL"; "*" for the range or the total leaves it at -1.
struct ContentRange {
    std::int64_t first = -1;
    std::int64_t last = -1;
    std::int64_t total = -1;
};
std::optional<ContentRange> parseContentRange(std::string_view value);
// Decimal digits only (blanks around them allowed).
std::optional<std::int64_t> parseContentLength(std::string_view value);

struct Answer {
    int status = 0;
    std::optional<std::string> contentRange;
    std::optional<std::string> contentLength;
};

// What the download had before the answer.
struct Before {
    std::int64_t bytesLoaded = 0;
    std::int64_t bytesExpected = 0;
    // Size of the partial file, nullopt when there is none.
    std::optional<std::int64_t> temporarySize;
    // Free bytes where the file goes, nullopt when unknown.
    std::optional<std::uint64_t> freeSpace;
};

enum class Verdict {
    Accept,  // keep the bytes; `total` is the whole file's size (0 unknown)
    Restart, // start again from zero
    Drop,    // no room for the file
    Fail,    // the server has no file for us
};
struct Judgement {
    Verdict verdict = Verdict::Fail;
    std::int64_t total = 0;
    std::string reason;
};

// A fresh download takes only a 2xx answer; a resumed one only a 206 whose range starts at
// bytesLoaded, anything else that still has a file starts again. The sizes must agree with
// what the partial file and the earlier answer said.
Judgement judge(const Answer& answer, const Before& before);

} // namespace download_answer
