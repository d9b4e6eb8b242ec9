#pragma once

#include "online/FBUserIdSaver.h"

// The answer to the token exchange: a longer-lived token replaces the stored one. Made for
// one request; it deletes itself after the answer.
class FBExtendListener : public FBUserIdSaver {
public:
    void newResponse(const ofxHttpResponse& response) override;
    void newError(const ofxHttpResponse& response) override;
};
