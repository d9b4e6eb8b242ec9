#include "linux/HostFacebookLogin.h"

#include "core/text/OfUtils.h"

namespace host {

namespace {

constexpr char kNoFacebookLogin[] = "Facebook login is not available on this host";

} // namespace

void HostFacebookLogin::logIn(const std::vector<std::string>&, LoginCallback callback)
{
    if (!m_logged) {
        m_logged = true;
        ofLog(OF_NOTICE, "%s", kNoFacebookLogin);
    }
    if (callback)
        callback({kNoFacebookLogin, false, ""});
}

} // namespace host
