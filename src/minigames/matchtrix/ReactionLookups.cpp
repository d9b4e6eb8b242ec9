/*
 * Searches the reaction list from front to back for pairs holding a name, with the two sources in
 * either order.
 */
#include "minigames/matchtrix/ReactionLookups.h"

#include <algorithm>

namespace {

// A linear search instead of sorting keeps the order of first appearance.
void addPartner(std::vector<std::string>& partners, const std::string& name)
{
    if (std::find(partners.begin(), partners.end(), name) == partners.end())
        partners.push_back(name);
}

} // namespace

void reactionPartners(const std::string& name, const std::vector<MatchTrixReaction>& reactions,
                      std::vector<std::string>& partners)
{
    // Emptied before the name is checked, so no old partners remain; the name must therefore not
    // be a reference into this list.
    partners.clear();
    if (name.empty())
        return;
    for (const MatchTrixReaction& reaction : reactions) {
        // For A+B, B+A and A+A the name A gives B, then A.
        if (reaction.source1 == name)
            addPartner(partners, reaction.source2);
        else if (reaction.source2 == name)
            addPartner(partners, reaction.source1);
    }
}

const MatchTrixReaction* findReactionPair(const std::vector<MatchTrixReaction>& reactions, const std::string& a,
                                          const std::string& b)
{
    // The result points into the caller's vector and holds only as long as that is not changed.
    for (const MatchTrixReaction& reaction : reactions)
        if ((reaction.source1 == a && reaction.source2 == b) || (reaction.source1 == b && reaction.source2 == a))
            return &reaction;
    return nullptr;
}
