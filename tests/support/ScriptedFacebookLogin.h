#pragma once

#include "social/FacebookLoginService.h"

#include <string>
#include <vector>

namespace testsupport {

// The Facebook login library as a test scripts it: the result of the next log-in, given at
// once. Records the suffix and the permissions asked for.
class ScriptedFacebookLogin : public FacebookLoginService {
public:
    void setUrlSchemeSuffix(const std::string& value) override { suffix = value; }
    void logIn(const std::vector<std::string>& readPermissions, LoginCallback callback) override
    {
        permissions = readPermissions;
        ++logIns;
        callback(result);
    }

    Result result;
    std::string suffix;
    std::vector<std::string> permissions;
    int logIns = 0;
};

} // namespace testsupport
