#pragma once

#include <functional>
#include <string>
#include <vector>

// The platform's Facebook login library as FacebookHelper uses it. The completion may come on
// a thread of the library's own, exactly once per log-in.
class FacebookLoginService {
public:
    struct Result {
        // "" when the library reported no error.
        std::string error;
        bool cancelled = false;
        std::string token;
    };
    using LoginCallback = std::function<void(const Result& result)>;

    virtual ~FacebookLoginService() = default;

    virtual void setUrlSchemeSuffix(const std::string& suffix) = 0;
    virtual void logIn(const std::vector<std::string>& readPermissions, LoginCallback callback) = 0;
};
