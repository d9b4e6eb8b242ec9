#include "minigames/matchtrix/MatchTrixScore.h"

void MatchTrixScore::add(int kind)
{
    const auto it = m_points.find(kind);
    if (it == m_points.end())
        return;
    m_score += it->second;
    m_pending += it->second;
}
