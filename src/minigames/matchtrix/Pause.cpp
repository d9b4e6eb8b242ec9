/*
 * Counts nested pause requests, changing the count before a hook runs so that isPaused() is
 * already right inside it.
 */
#include "minigames/matchtrix/Pause.h"

void Pause::setPaused(bool on)
{
    if (on) {
        if (m_pauseCount++ == 0)
            paused();
        return;
    }
    if (m_pauseCount == 0)
        return;
    if (--m_pauseCount == 0)
        resumed();
}
