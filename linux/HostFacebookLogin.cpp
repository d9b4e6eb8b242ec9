#include "linux/HostFacebookLogin.h"

namespace host {

void HostFacebookLogin::logIn(const std::vector<std::string>&, LoginCallback callback)
{
    m_notice.log();
    if (callback)
        callback({kAbsent, false, ""});
}

} // namespace host
