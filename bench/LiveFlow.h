#pragma once

// The shipped game flow in the first garden for the combination benchmarks: one combination
// as the play screens make it, on the host device with its save writer.

#include "PairOnOffer.h"
#include "core/app/Application.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/time/Random.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GamePackages.h"
#include "game/LightEconomy.h"
#include "linux/HostDevice.h"
#include "support/TestPaths.h"

#include <chrono>
#include <memory>
#include <string>

// The shipped game flow in the first garden, on the host device with its save writer.
class LiveFlow {
public:
    LiveFlow()
        : m_device(host::HostDevice::install(
              {testsupport::resourcesDir().string(), m_documents.str(), m_documents.str() + "/cache"}))
    {
        m_application.setDocumentsFolder(m_documents.str());
        Application::setInstance(&m_application);
        m_application.createConfig();
        m_flow = std::make_unique<GameFlow>();
        m_flow->load();
        m_flow->switchToGame(m_flow->getGamePackages().getMainGameName());
        Random::seed(7);
    }
    ~LiveFlow()
    {
        // The flow saves as it goes: while the device is still there.
        m_flow.reset();
        m_device.flushWrites();
        Application::setInstance(nullptr);
        Device::setInstance(nullptr);
    }

    // One combination as the play screen makes it, and the check text it then sends.
    void combine()
    {
        Game& game = *m_flow->getCurrentGame();
        const ReactionSource sources = pairOnOffer(game);
        const ReactionResult results = game.findReactionResult(sources);
        m_flow->performReaction(sources, results);
        std::string text;
        for (const std::string& name : sources)
            text += name + ",";
        if (sources.size() == 1)
            text += text;
        for (const std::string& name : results)
            text += name + ",";
        text += "\n";
        dispatchNamedEvent(kEventCheckAchievement, nullptr, &text);
    }

    GameFlow& flow() { return *m_flow; }
    host::HostDevice& device() { return m_device; }
    Application& application() { return m_application; }

private:
    testsupport::TempDir m_documents;
    host::HostDevice& m_device;
    Application m_application;
    LightEconomyOverride m_economy{false};
    std::unique_ptr<GameFlow> m_flow;
};

inline double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
