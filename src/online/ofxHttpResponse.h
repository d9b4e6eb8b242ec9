#pragma once

#include <cstddef>
#include <string>

// The largest answer the game takes (a cloud copy's entity is the largest of ours, under one
// megabyte); a larger one ends its transfer and is refused as an error, logged.
inline constexpr std::size_t kMaxAnswerBytes = std::size_t{4} << 20;

// One answer of the request thread or of sendRequest.
struct ofxHttpResponse {
    // The HTTP status; 400 when no HTTP answer came.
    int status = 0;
    // The status code's text, or the failure's.
    std::string reasonForStatus;
    // The body bytes exactly as received (kept once: no second copy of them is made).
    std::string responseBody;
    std::string contentType;
    // The absolute URL of the answer after redirects; on failure the request's.
    std::string url;
    // The "ETag" header of an answer of sendRequest; "" when none.
    std::string etag;
};
