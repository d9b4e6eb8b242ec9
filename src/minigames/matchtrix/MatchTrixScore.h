#pragma once

#include <map>

// The falling game's score: the total, the points not yet shown in a pop-up, and the
// points per kind of scoring event (0 one partner, 1 two partners, 2 a blast, 3 unused).
class MatchTrixScore {
public:
    // Adds the kind's points to the score and to the pending points; an unknown kind adds nothing.
    void add(int kind);
    // Adds points to the score and to the pending points; both stop at the largest int.
    void addPoints(int points);

    int getScore() const { return m_score; }
    void setScore(int score) { m_score = score; }
    int getPending() const { return m_pending; }
    void setPending(int pending) { m_pending = pending; }
    const std::map<int, int>& getPoints() const { return m_points; }

private:
    int m_score = 0;
    int m_pending = 0;
    std::map<int, int> m_points{{0, 10}, {1, 30}, {2, 150}, {3, 20}};
};
