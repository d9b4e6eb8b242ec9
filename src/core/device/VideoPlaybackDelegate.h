#pragma once

#include "core/events/Event.h"
#include "core/events/EventListener.h"

// Told when a full-screen video started with Device::playVideo begins and when its player
// closes. The platform player calls the two operations directly; the events of a player that
// only posts them are mapped here, and none is consumed.
class VideoPlaybackDelegate : public virtual EventListener {
public:
    static constexpr char kStartedEvent[] = "event_video_playback_started";
    static constexpr char kClosedEvent[] = "event_video_playback_closed";
    static constexpr char kEndedEvent[] = "event_video_playback_ended";

    bool processEvent(Event* event) override
    {
        if (event == nullptr)
            return false;
        if (event->name == kStartedEvent)
            playbackStarted();
        else if (event->name == kClosedEvent)
            playbackClosed(true);
        else if (event->name == kEndedEvent)
            playbackClosed(false);
        return false;
    }
    virtual void playbackStarted() = 0;
    // byUser: the player was closed before the end; false when the video played to its end.
    virtual void playbackClosed(bool byUser) = 0;
};
