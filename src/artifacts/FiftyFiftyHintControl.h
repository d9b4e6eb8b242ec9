#pragma once

#include "artifacts/ArtHintControl.h"

#include <vector>

// The fifty-fifty hint ("ha_fifty_fifty"): halves the elements the alphabet offers, at most,
// never taking away one the artifact needs. Spends one unit when the list became shorter.
class FiftyFiftyHintControl : public ArtHintControl {
public:
    static constexpr char kGood[] = "ha_fifty_fifty";
    static constexpr char kShowAlphabetEvent[] = "event_artifacts_show_alphabet";

    // Takes the opened elements now, and offers them all in the screen's alphabet.
    explicit FiftyFiftyHintControl(IArtifactsLayout* screen);

    // Resets the offer to every opened element; no "HINT_HIDE" is heard.
    void onShow() override;
    void activate() override;
    void deactivate() override;

    // The list without min(half of it, its non-required part) entries drawn at random in
    // name order; the required records all stay. An empty list comes back unchanged.
    static Game::ElementMap reduce(const Game::ElementMap& list, const std::vector<Game::ElementInfo*>& required);

    const Game::ElementMap& getOffered() const { return m_offered; }
    const Game::ElementMap& getAllElements() const { return m_allElements; }

private:
    void offer(const Game::ElementMap& list);

    Game::ElementMap m_allElements;
    Game::ElementMap m_offered;
};
