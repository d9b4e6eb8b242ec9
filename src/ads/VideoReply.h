#pragma once

#include <string>

// The reply a finished rewarded video owes the part that asked for it, chosen by the
// request's placement. An adapter posts it when its network reports the video's end.
struct VideoReply {
    // Empty: nothing waits for this placement.
    std::string event;
    // The event's text parameter; empty: the event carries none.
    std::string param;
    bool hasParam = false;
};

// watched: the player saw the video to its end (only the chest hears of a video cut short).
VideoReply videoReplyFor(const std::string& placement, bool watched);
// Posts the reply of videoReplyFor, if any; true when an event went out.
bool postVideoReply(const std::string& placement, bool watched);
