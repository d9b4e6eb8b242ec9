/*
 * Looks a qualifier up by scanning; the first match hides later ones.
 */
#include "game/ReactionResult.h"

ResultQualifier ReactionResult::findQualifier(const std::string& name) const
{
    for (const ResultQualifier& qualifier : m_qualifiers) {
        if (qualifier.element == name)
            return qualifier;
    }
    return {};
}
