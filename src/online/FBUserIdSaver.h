#pragma once

#include "online/ofxHttpEventListener.h"

#include <string>

// The answer to the /me request: the player's Facebook id goes to the settings. Made for one
// request; it deletes itself after the answer.
class FBUserIdSaver : public ofxHttpEventListener {
public:
    void newResponse(const ofxHttpResponse& response) override;
    void newError(const ofxHttpResponse& response) override;
    // Post the named event with the text "facebook".
    virtual void postSuccess(const std::string& event);
    virtual void postFailure(const std::string& event);
};
