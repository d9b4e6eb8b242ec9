/*
 * Holds the parts of the event type that need no template: a printable name for each parameter
 * kind and the log line for a parameter read as the wrong kind. Event::paramAs compares the kinds
 * and calls logKindMismatch before it returns null, so a wrong read costs the listener its
 * parameter but does not stop the dispatch.
 */
#include "core/events/Event.h"

#include "core/text/OfUtils.h"

#include <mutex>
#include <set>
#include <utility>

const char* eventParamKindName(EventParamKind kind)
{
    // There is no default case, so a compiler with switch warnings on points out an enumerator
    // added without a text here.
    switch (kind) {
    case EventParamKind::None:
        return "none";
    case EventParamKind::Json:
        return "json";
    case EventParamKind::Text:
        return "text";
    case EventParamKind::CText:
        return "c-text";
    case EventParamKind::Number:
        return "number";
    case EventParamKind::Count:
        return "count";
    case EventParamKind::TextList:
        return "text list";
    case EventParamKind::Widget:
        return "widget";
    case EventParamKind::Game:
        return "game";
    case EventParamKind::Element:
        return "element";
    case EventParamKind::ElementGroup:
        return "element group";
    case EventParamKind::Reaction:
        return "reaction";
    case EventParamKind::Commodity:
        return "commodity";
    case EventParamKind::BonusPack:
        return "bonus pack";
    case EventParamKind::Duration:
        return "duration";
    case EventParamKind::CatalogueRecord:
        return "catalogue record";
    case EventParamKind::AdPresence:
        return "ad presence query";
    case EventParamKind::Achievement:
        return "achievement";
    }
    return "unknown";
}

void Event::logKindMismatch(EventParamKind wanted) const
{
    static std::mutex mutex;
    static std::set<std::pair<std::string, EventParamKind>> logged;
    {
        // The lock covers the set alone and is released before the log call.
        std::lock_guard lock(mutex);
        // The kind carried is not part of the key: if "x" is read as Json while carrying Number
        // and later Text, one line is logged.
        if (!logged.emplace(name, wanted).second)
            return;
    }
    ofLog(OF_WARNING, "event \"%s\" carries a %s parameter where a %s was expected; ignored", name.c_str(),
          eventParamKindName(paramKind), eventParamKindName(wanted));
}
