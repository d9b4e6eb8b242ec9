#pragma once

#include "../game/GameFlowFixture.h"

#include "artifacts/ArtifactMng.h"
#include "core/events/EventListener.h"
#include "support/FakeNotificationLog.h"
#include "support/FakeProgressServices.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace artifacttest {

// Records the counts of "NEW_ARTIFACTS".
class NewArtifactsEar : public EventListener {
public:
    NewArtifactsEar() { listen(ArtifactMng::kNewArtifactsEvent); }
    bool processEvent(Event* event) override
    {
        if (const std::int32_t* count = event->paramAs<std::int32_t>())
            counts.push_back(*count);
        return false;
    }
    std::vector<int> counts;
};

// The game flow fixture with one unlocked main game (its four basics opened), the progress
// services with a notification log, and a catalogue the test writes before making the manager.
class ArtifactTest : public gameflow::GameFlowTest {
protected:
    void SetUp() override
    {
        GameFlowTest::SetUp();
        loadWorld({gameflow::PackageText("main_game_1", R"(unlocked="1")")});
        flow->switchToGame("main_game_1");
        progress.flow = flow.get();
        progress.log = &log;
    }

    void TearDown() override
    {
        manager.reset();
        GameFlowTest::TearDown();
    }

    ArtifactMng& makeManager(const std::string& artifacts)
    {
        device->setFile(ArtifactMng::kCatalogueFile, "<Artifacts>" + artifacts + "</Artifacts>");
        manager = std::make_unique<ArtifactMng>();
        return *manager;
    }

    // Opens the element in the game flow's record of opened elements.
    void openElement(const std::string& name)
    {
        CommandBinding command("add_element_to_open_list", {name}, "");
        flow->runFlowAction(&command);
    }

    std::string savedText() const
    {
        const auto found = device->files().find(application->documentsPath(ArtifactMng::kSaveFile));
        return found != device->files().end() ? found->second : std::string();
    }

    testsupport::FakeProgressServices progress;
    testsupport::FakeNotificationLog log;
    std::unique_ptr<ArtifactMng> manager;
};

} // namespace artifacttest
