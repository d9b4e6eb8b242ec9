#pragma once

struct ofxHttpResponse;

// Receives the answers of the request thread and of sendRequest, always on the main thread.
class ofxHttpEventListener {
public:
    virtual ~ofxHttpEventListener() = default;
    // An HTTP answer arrived, whatever its status.
    virtual void newResponse(const ofxHttpResponse& response) = 0;
    // The request ended without an HTTP answer (status 400).
    virtual void newError(const ofxHttpResponse& response) = 0;
};
