#pragma once

#include "animation/EffectorDelegate.h"
#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"

#include <string>

class Game;
class GameFlow;

// The tile of one episode in the menus' episode lists ("EpisodeButton", "EpisodeControl"),
// named after the episode's game. Its layout gives the look; the tile shows and hides named
// parts by the episode's state (locked, completed, blocked by the kids-safe mode), fills in
// the count of found elements, and plays an attention animation on the episode to take next
// in the main chain. Everything is worked out again at each show and each unlock.
class EpisodeButton : public Widget, public EffectorDelegate, public EventListener {
public:
    static constexpr char kUnlockedEvent[] = "e_game_unlocked";
    static constexpr char kCountKey[] = "TITLE_EPISODE_ELEMENTS";

    EpisodeButton() = default;
    ~EpisodeButton() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onDeactivate() override;
    // "e_game_unlocked" refreshes the tile; nothing is consumed.
    bool processEvent(Event* event) override;
    void onEffectorFinished(Effector* effector) override { }

    void refresh();
    bool getHideProgress() const { return m_hideProgress; }
    // The first unlocked, not completed game of the main chain, when it is a main game.
    static bool isNextToPlay(const GameFlow& flow, const std::string& name);
    // Unlocked, and not an adult episode under the kids-safe mode.
    static bool isUnlocked(const GameFlow& flow, const Game* game, const std::string& name);

private:
    bool m_hideProgress = true;
};
