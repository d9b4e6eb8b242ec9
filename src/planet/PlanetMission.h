#pragma once

#include <cstdint>
#include <string>

class Json;
class TiXmlElement;

// One planet mission: open the target element for a reward pack sized by the progress
// number the mission was created with. Times are whole seconds since 1970, 0 for none.
class PlanetMission {
public:
    // The mission info is not owned and may be null; it is handed on, never read.
    PlanetMission(std::string id, int reactionNumber, const Json* info);
    virtual ~PlanetMission() = default;

    const std::string& getId() const { return m_id; }
    bool isComplete() const { return m_complete; }
    int getReactionNumber() const { return m_reactionNumber; }
    std::int64_t getLastShowTime() const { return m_lastShowTime; }
    std::int64_t getEndTime() const { return m_endTime; }
    void setEndTime(std::int64_t stamp) { m_endTime = stamp; }
    const Json* getInfo() const { return m_info; }
    const std::string& getRewardPackName() const { return m_rewardPackName; }

    // Completes the mission when the name is its target; true when it became complete.
    bool checkTarget(const std::string& name);
    bool isNew() const { return m_lastShowTime == 0 && !m_complete; }
    void markShown();
    // Seconds left before the deadline; 0 when passed or there is none.
    std::int64_t remainingTime() const;
    bool hasDeadline() const { return m_endTime > 0; }
    // Registers the reward pack again and remembers its name.
    void buildRewardPack();

    void save(TiXmlElement* element) const;
    // Numbers that are not whole keep their defaults (logged); the pack is built again.
    void load(const TiXmlElement* element);

private:
    std::string m_id;
    bool m_complete = false;
    int m_reactionNumber = 0;
    std::int64_t m_lastShowTime = 0;
    std::int64_t m_endTime = 0;
    const Json* m_info = nullptr;
    std::string m_rewardPackName;
};
