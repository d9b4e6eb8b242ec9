/*
 * Turns JSON texts from the configuration into plain lists: the ad networks for a country with
 * their priorities, and pairs of element bounds. Text of the wrong shape is logged and yields an
 * empty result, so callers need no error path. Nothing is kept between calls.
 */
#include "ads/AdMediation.h"

#include "core/config/ConfigKeys.h"
#include "core/json/Json.h"
#include "core/json/JsonRef.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"

#include <map>

namespace {

// A parsed JSON object, or null (logged) when the text is not one.
JsonRef objectOf(const Json& json, const char* key, const std::string& text)
{
    // Callers walk the children of the result at once, so a null reference has to read as an
    // object without members.
    if (json.hasError() || !json.root().isObject()) {
        ofLog(OF_ERROR, "config: %s: \"%s\" is not a JSON object; no network is taken from it.", key, text.c_str());
        return JsonRef();
    }
    return json.root();
}

} // namespace

MediationSelection selectMediation(const std::string& listText, const std::string& priorityText,
                                   const std::string& country)
{
    MediationSelection selection;
    std::map<std::string, std::string, std::less<>> priorities;
    // An empty text is a normal setting and passes without a log entry.
    if (!priorityText.empty()) {
        const Json json(priorityText);
        JsonRef member = objectOf(json, cfg::kListMultiMediationsPrior, priorityText).firstChild();
        for (; !member.isNull(); member.next())
            priorities[std::string(member.name())] = member.toString();
    }
    if (listText.empty())
        return selection;
    const Json json(listText);
    JsonRef member = objectOf(json, cfg::kListMultiMediations, listText).firstChild();
    for (; !member.isNull(); member.next()) {
        bool selected = true;
        // With the list {"a":["US"],"b":[]} and the country "DE", "a" is left out and "b" is
        // selected.
        if (!country.empty() && member.isArray() && member.size() > 0) {
            selected = false;
            JsonRef code = member.firstChild();
            for (; !code.isNull() && !selected; code.next())
                selected = code.toString() == country;
        }
        if (!selected)
            continue;
        const std::string name(member.name());
        selection.networks += " " + name;
        selection.networkList.push_back(name);
        auto priority = priorities.find(name);
        // A network without a priority adds nothing here, so priorityList can be shorter than
        // networkList and must not be indexed by a network's position.
        if (priority != priorities.end()) {
            selection.priorities += " " + priority->second;
            selection.priorityList.push_back(readNumberOr<float>(priority->second, 0.0f, {"config", name}));
        }
    }
    // Each name was added behind a blank, so the leading one goes: " a b" becomes "a b".
    if (!selection.networks.empty())
        selection.networks.erase(0, 1);
    if (!selection.priorities.empty())
        selection.priorities.erase(0, 1);
    return selection;
}

// For example "[[0,10],[5],[20,30]]" gives the windows 0 to 10 and 20 to 30.
std::vector<std::pair<long, long>> parseElementWindows(const std::string& text)
{
    std::vector<std::pair<long, long>> windows;
    const Json json(text);
    if (json.hasError() || !json.root().isArray()) {
        ofLog(OF_ERROR, "config: element windows \"%s\" are not a JSON array of pairs; no window is open.",
              text.c_str());
        return windows;
    }
    // More windows than any configuration needs are not read.
    constexpr std::size_t kMaxWindows = 256;
    JsonRef pair = json.root().firstChild();
    // Skipped entries do not count towards the limit.
    for (; !pair.isNull() && windows.size() < kMaxWindows; pair.next()) {
        if (pair.size() < 2)
            continue;
        windows.emplace_back(pair.at(0).asInt(), pair.at(1).asInt());
    }
    return windows;
}
