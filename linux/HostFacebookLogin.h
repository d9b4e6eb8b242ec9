#pragma once

#include "social/FacebookLoginService.h"

namespace host {

// The host has no Facebook login library: every log-in ends at once with an error, logged once.
class HostFacebookLogin : public FacebookLoginService {
public:
    void setUrlSchemeSuffix(const std::string& suffix) override { m_suffix = suffix; }
    void logIn(const std::vector<std::string>& readPermissions, LoginCallback callback) override;

    const std::string& urlSchemeSuffix() const { return m_suffix; }

private:
    std::string m_suffix;
    bool m_logged = false;
};

} // namespace host
