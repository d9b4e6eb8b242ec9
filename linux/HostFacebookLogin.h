#pragma once

#include "linux/AbsentServiceNotice.h"
#include "social/FacebookLoginService.h"

namespace host {

// The host has no Facebook login library: every log-in ends at once with an error, logged once.
class HostFacebookLogin : public FacebookLoginService {
public:
    static constexpr const char* kAbsent = "Facebook login is not available on this host";

    void setUrlSchemeSuffix(const std::string& suffix) override { m_suffix = suffix; }
    void logIn(const std::vector<std::string>& readPermissions, LoginCallback callback) override;

    const std::string& urlSchemeSuffix() const { return m_suffix; }

private:
    std::string m_suffix;
    AbsentServiceNotice m_notice{kAbsent};
};

} // namespace host
