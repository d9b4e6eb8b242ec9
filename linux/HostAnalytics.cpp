/*
 * Logs one notice that reports are dropped; a flag keeps later calls quiet.
 */
#include "linux/HostAnalytics.h"

#include "core/text/OfUtils.h"

namespace host {

void HostAnalytics::absent()
{
    if (m_logged)
        return;
    m_logged = true;
    ofLog(OF_NOTICE, "Analytics and attribution services are not available on this host; reports are dropped");
}

} // namespace host
