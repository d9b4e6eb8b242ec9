#pragma once

#include "animation/EffectorGroup.h"
#include "play/reaction/ReactionPowerCounter.h"
#include "screens/Layout.h"

#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

class Game;
struct ReactionRecord;

// The reaction animation after a successful combination, without the placement of the
// pictures: takes the record queued under "REACTION_ELEMENTS", runs the centre effect, the
// pentagram of the light level and the power count-down, and hands the same text on as
// "REACTION_RESULT" to "ReactionResult" once everything has run, or at once on a tap, the
// back key or "skip". "initialize" leaves for "Groups" without the hand-over.
class BaseLayoutReaction : public Layout {
public:
    // (name, new), the record's last result first.
    using Results = std::vector<std::pair<std::string, bool>>;

    BaseLayoutReaction();
    ~BaseLayoutReaction() override;

    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    bool touchDown(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    void onLostFocus() override;
    void takePendingLayout(std::string& name) override;
    bool onBack() override;
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;

    // The single exit: the hand-over and the switch, once per showing.
    void finish();

    const std::string& getGameName() const { return m_gameName; }
    // The record this showing took from the queue, as it will hand it on.
    const std::string& getRecordText() const { return m_recordText; }
    ZTime getDuration() const { return m_duration; }
    ZTime getElapsed() const { return m_elapsed; }
    const Results& getResults() const { return m_results; }
    std::uint8_t getCost() const { return m_cost; }
    bool isFinished() const { return m_finished; }
    const EffectorGroup& effects() const { return m_effects; }
    const std::vector<Widget*>& createdWidgets() const { return m_created; }
    const ReactionPowerCounter& powerCounter() const { return m_counter; }
    // The flight points are drawn from this source; tests seed it.
    void seedRandom(unsigned seed) { m_random.seed(seed); }

    // 1 s plus 2 s for every 100 points of light missing from the maximum.
    static ZTime reactionDuration(std::uint64_t power, std::uint64_t maxPower);
    // "interface/pentagram_0<type>_<level>.png", level 3 below 20, 2 below 40, else 1.
    static std::string pentagramPicture(std::uint32_t type, std::uint64_t power);

protected:
    virtual void placeElements(const ReactionRecord& record, Game* game) { }
    virtual void setupParticles();
    virtual void setupPentagram();
    virtual void setupPowerLabel();

    // Owned by the screen until it is hidden; added to its parent as a linked child.
    void trackWidget(Widget* widget) { m_created.push_back(widget); }
    void addEffector(Effector* effector) { m_effects.add(effector, true); }
    void addNamedEffector(const std::string& name, Effector* effector) { m_effects.addNamed(name, effector, true); }
    unsigned nextRandom() { return static_cast<unsigned>(m_random()); }

private:
    void followElements();
    void deleteCreated();

    ZTime m_elapsed;
    ZTime m_duration;
    Results m_results;
    std::vector<Widget*> m_created;
    std::uint8_t m_cost = 0;
    EffectorGroup m_effects;
    std::string m_recordText;
    std::mutex m_finishLock;
    bool m_finished = false;
    std::string m_gameName;
    ReactionPowerCounter m_counter;
    std::mt19937 m_random;
};
