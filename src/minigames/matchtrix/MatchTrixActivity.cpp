/*
 * Ages the counters by one window: current 3, previous 5 become 0, 3.
 */
#include "minigames/matchtrix/MatchTrixActivity.h"

void MatchTrixActivity::rollOver()
{
    for (auto& [kind, entry] : counts) {
        entry.previous = entry.current;
        entry.current = 0.0f;
    }
}
