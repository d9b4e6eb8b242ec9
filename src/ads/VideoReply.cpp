#include "ads/VideoReply.h"

#include "core/events/EventBus.h"
#include "core/events/EventNames.h"

namespace {

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

} // namespace

VideoReply videoReplyFor(const std::string& placement, bool watched)
{
    // The placements of the requesters: hint buttons send the hint good's name, the
    // pentagram "glow:" and a count, the chest "chest", the factor bonus "factorBonus", a
    // message box's advertising button "from_messageBox".
    if (placement == "chest")
        return {watched ? kEventAdChestResultOk : kEventAdChestResultFail, "", false};
    if (!watched)
        return {};
    if (startsWith(placement, "hint"))
        return {kEventAdHintReturn, placement, true};
    if (startsWith(placement, "glow:"))
        return {kEventAdGlowReturn, placement, true};
    if (placement == "factorBonus")
        return {kEventAdBonusReturn, "", false};
    if (placement == "from_messageBox")
        return {kEventAdVideoEnd, placement, true};
    return {};
}

bool postVideoReply(const std::string& placement, bool watched)
{
    VideoReply reply = videoReplyFor(placement, watched);
    if (reply.event.empty())
        return false;
    if (reply.hasParam)
        dispatchNamedEvent(reply.event, nullptr, &reply.param);
    else
        dispatchNamedEvent(reply.event, nullptr);
    return true;
}
