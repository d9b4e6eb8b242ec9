#include "linux/HostFacebookLogin.h"

#include "core/text/OfUtils.h"

namespace host {

void HostFacebookLogin::logIn(const std::vector<std::string>&, LoginCallback callback)
{
    if (!m_session.empty()) {
        // The token itself is a secret: only that a session was used goes to the log.
        ofLog(OF_NOTICE, "Facebook: logged in with the session an earlier run kept");
        if (callback)
            callback({"", false, m_session});
        return;
    }
    m_notice.log();
    if (callback)
        callback({kAbsent, false, ""});
}

} // namespace host
