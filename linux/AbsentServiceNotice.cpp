/*
 * Logs the given text on the first call; later calls do nothing.
 */
#include "linux/AbsentServiceNotice.h"

#include "core/text/OfUtils.h"

namespace host {

void AbsentServiceNotice::log()
{
    if (m_logged)
        return;
    m_logged = true;
    ofLog(OF_NOTICE, "%s", m_text);
}

} // namespace host
