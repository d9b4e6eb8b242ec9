#pragma once

#include "linux/AbsentServiceNotice.h"
#include "social/FacebookLoginService.h"

#include <string>

namespace host {

// The host has no Facebook login library and no login window. What it keeps is the session of
// an earlier run: the token that run stored in the outside settings, handed to this object at
// start-up. A log-in answers with that session without asking again, as the library does with
// the session it keeps; with none it ends at once with an error, logged once.
class HostFacebookLogin : public FacebookLoginService {
public:
    static constexpr const char* kAbsent = "Facebook login is not available on this host";

    void setUrlSchemeSuffix(const std::string& suffix) override { m_suffix = suffix; }
    void logIn(const std::vector<std::string>& readPermissions, LoginCallback callback) override;

    // The token an earlier run's login left behind; empty: none. The game's own logout does
    // not end it (the library's session outlives the game's copy of the token).
    void restoreSession(std::string token) { m_session = std::move(token); }
    bool hasSession() const { return !m_session.empty(); }

    const std::string& urlSchemeSuffix() const { return m_suffix; }

private:
    std::string m_suffix;
    std::string m_session;
    AbsentServiceNotice m_notice{kAbsent};
};

} // namespace host
