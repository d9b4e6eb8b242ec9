#pragma once

#include <string>
#include <vector>

// One answer of the request thread or of sendRequest.
struct ofxHttpResponse {
    // The HTTP status; 400 when no HTTP answer came.
    int status = 0;
    // The status code's text, or the failure's.
    std::string reasonForStatus;
    // The body bytes exactly as received.
    std::string responseBody;
    std::string contentType;
    // The absolute URL of the answer after redirects; on failure the request's.
    std::string url;
    // The "ETag" header of an answer of sendRequest; "" when none.
    std::string etag;
    std::vector<unsigned char> binaryResponseBody;
};
