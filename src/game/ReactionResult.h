#pragma once

#include "game/ReactionInfoBase.h"
#include "game/ResultQualifier.h"

#include <string>
#include <vector>

// The result names of a reaction, with the qualifiers read for them in reading order.
// Copies and assignment take names and qualifiers.
class ReactionResult : public ReactionInfoBase {
public:
    // Replaces the names only; the qualifiers stay.
    void assignNames(const ReactionInfoBase& other) { static_cast<ReactionInfoBase&>(*this) = other; }

    void addQualifier(const ResultQualifier& qualifier) { m_qualifiers.push_back(qualifier); }
    const std::vector<ResultQualifier>& getQualifiers() const { return m_qualifiers; }
    void clearQualifiers() { m_qualifiers.clear(); }
    // A copy of the first qualifier whose element is the name; an all-empty one if none.
    ResultQualifier findQualifier(const std::string& name) const;
    ResultQualifier getQualifier(const std::string& name) const { return findQualifier(name); }

private:
    std::vector<ResultQualifier> m_qualifiers;
};
