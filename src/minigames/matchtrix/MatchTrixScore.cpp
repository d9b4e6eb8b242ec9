/*
 * Keeps the running score: add() looks up an event's points and passes them to addPoints(), which
 * raises both sums by the same amount.
 */
#include "minigames/matchtrix/MatchTrixScore.h"

#include "minigames/matchtrix/MiniGameBestScore.h"

void MatchTrixScore::add(int kind)
{
    const auto it = m_points.find(kind);
    if (it == m_points.end())
        return;
    addPoints(it->second);
}

void MatchTrixScore::addPoints(int points)
{
    m_score = MiniGameBestScore::addSaturated(m_score, points);
    m_pending = MiniGameBestScore::addSaturated(m_pending, points);
}
