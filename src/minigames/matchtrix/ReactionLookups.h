#pragma once

#include "minigames/matchtrix/MatchTrixReaction.h"

#include <string>
#include <vector>

// The partners of a name among the pair reactions, each once, in order of first appearance
// (a reaction of the name with itself lists the name). Empty for an empty name.
void reactionPartners(const std::string& name, const std::vector<MatchTrixReaction>& reactions,
                      std::vector<std::string>& partners);

// The first reaction whose sources are (a, b) or (b, a); null when there is none.
const MatchTrixReaction* findReactionPair(const std::vector<MatchTrixReaction>& reactions, const std::string& a,
                                          const std::string& b);
