/*
 * Chooses a bonus element by widening the opened names through the reactions, pass by pass, and
 * posts it as a JSON event. Each pass in pick() may use what the passes before it produced, and
 * the target is drawn at random from the names that were new in the last one. announce() follows a
 * successful pick and sends m_target as it stands.
 */
#include "minigames/matchtrix/TargetElement.h"

#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "core/time/Random.h"
#include "minigames/matchtrix/IMTGame.h"

#include <algorithm>

namespace {

void sortUnique(std::vector<std::string>& names)
{
    // std::unique removes only neighbouring duplicates, and contains() needs sorted names for its
    // binary search, so sorting comes first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
}

bool contains(const std::vector<std::string>& sorted, const std::string& name)
{
    return std::binary_search(sorted.begin(), sorted.end(), name);
}

} // namespace

void TargetElement::pick(const std::vector<std::string>& opened, const std::vector<MatchTrixReaction>& reactions,
                         bool kidsSafe)
{
    m_target.clear();
    std::vector<std::string> known = opened;
    std::vector<std::string> results;
    for (std::uint64_t pass = 0; pass < m_depth; ++pass) {
        // With depth 2, A and B opened, A+B giving C and A+C giving D: the first pass yields C,
        // the second knows A, B, C and yields C and D. Dropping the known C leaves D as the
        // target.
        known.insert(known.end(), results.begin(), results.end());
        sortUnique(known);
        results.clear();
        for (const MatchTrixReaction& reaction : reactions) {
            if (reaction.source1.empty() || reaction.source2.empty() || !contains(known, reaction.source1) ||
                !contains(known, reaction.source2))
                continue;
            const auto names = reaction.results();
            // A single result absent from the owner's table rules out the whole reaction, not just
            // that name. Without an owner the check is skipped.
            if (kidsSafe && m_owner != nullptr &&
                std::any_of(names.begin(), names.end(), [this](const std::string* name) {
                    return !name->empty() && m_owner->findElement(*name) == nullptr;
                }))
                continue;
            for (const std::string* name : names)
                if (!name->empty())
                    results.push_back(*name);
        }
        sortUnique(results);
        // With no results nothing can be added to the known names, so further passes would find
        // nothing either.
        if (results.empty())
            break;
    }
    // What remains was first reachable in the last pass.
    std::erase_if(results, [&known](const std::string& name) { return contains(known, name); });
    // The target stays empty, as cleared at the start, and nothing is announced. The check also
    // keeps the random index from being drawn for an empty list.
    if (results.empty())
        return;
    m_target = results[Random::below(static_cast<std::uint32_t>(results.size()))];
    announce();
}

void TargetElement::announce()
{
    Json json;
    JsonRef element = json.add("element", JsonType::Object);
    element.add("name", JsonType::String).setString(m_target);
    element.add("frame", JsonType::String).setString("transparency");
    element.add("size", JsonType::Object).add("slotSize", JsonType::Bool).setBool(true);
    JsonRef text = json.add("text", JsonType::Object);
    text.add("id", JsonType::String).setString("score");
    text.add("msg", JsonType::String).setString(std::to_string(kShownPoints));
    dispatchNamedEvent(kEvent, this, &json);
}
