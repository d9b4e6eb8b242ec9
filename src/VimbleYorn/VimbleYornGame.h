#pragma once

#include "VimbleYorn/IVimbleGame.h"
#include "core/app/IReload.h"
#include "core/events/EventListener.h"
#include "core/time/TimerListener.h"

#include <cstdint>
#include <memory>

class Config;

// This product's game object: owns the artifact manager, runs the tutorial timer, keeps the
// planet in step with the main games and offers the rate dialog at configured counts.
class VimbleYornGame : public IVimbleGame, public EventListener, public TimerListener, public IReload {
public:
    static constexpr char kRateTemplate[] = "message_box/message_box_rate_new.xml";
    static constexpr char kShouldSuggestRate[] = "config_should_suggest_rate_and_review";
    static constexpr char kWhenSuggestRate[] = "config_when_suggest_rate_and_review";
    static constexpr char kDefaultRateCounts[] = "{20, 60, 120}";

    VimbleYornGame();
    ~VimbleYornGame() override;

    void setup() override;
    void teardown() override;
    void scheduleLocalNotifications() override { }
    bool planetHasNews() override;
    void onReactionDone() override;
    ArtifactMng* getArtifactMng() override { return m_artifactMng.get(); }

    bool processEvent(Event* event) override;
    void onTimer(const ZTime& elapsed) override;
    void reload() override;

    std::int32_t getLastRatePromptCount() const { return m_lastRatePromptCount; }

private:
    void createArtifactMng();
    void suggestRate();

    std::int32_t m_lastRatePromptCount = 0;
    std::unique_ptr<ArtifactMng> m_artifactMng;
};
