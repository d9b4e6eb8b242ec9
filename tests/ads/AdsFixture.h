#pragma once

#include "ads/PlatformAdvertisementManager.h"
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/events/EventListener.h"
#include "core/time/Clock.h"
#include "core/time/Random.h"
#include "support/FakeApplicationServices.h"
#include "support/FakeDevice.h"
#include "support/FakeGameServices.h"
#include "support/FakeGoodsServices.h"
#include "support/ScriptedAdvertiser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A device whose country, video playback and played videos the ad tests set and read.
class AdTestDevice : public testsupport::FakeDevice {
public:
    std::string getCountryCode() override { return country; }
    bool canPlayVideo(const std::string&) override { return videoPlayback; }
    bool playVideo(const std::string& file, VideoPlaybackDelegate*, bool) override
    {
        played.push_back(file);
        return true;
    }
    int getDeviceTypeId() override { return deviceType; }

    std::string country;
    bool videoPlayback = false;
    int deviceType = 3;
    std::vector<std::string> played;
};

// Records the events of the given names, with their text or text-list parameters.
class EventRecorder : public EventListener {
public:
    explicit EventRecorder(std::vector<std::string> names)
    {
        for (const std::string& name : names)
            listen(name);
    }
    ~EventRecorder() override { unlistenAll(); }
    bool processEvent(Event* event) override
    {
        std::string line = event->name;
        if (const auto* text = event->paramAs<std::string>())
            line += " " + *text;
        if (const auto* list = event->paramAs<std::vector<std::string>>())
            for (const std::string& item : *list)
                line += " " + item;
        lines.push_back(line);
        return false;
    }
    std::vector<std::string> lines;
};

// An application with its configuration on the ad test device, the scripted networks, the
// fake game and goods services, a manual clock and a seeded random source.
class AdsTest : public testing::Test {
protected:
    void SetUp() override
    {
        device = new AdTestDevice();
        Device::setInstance(device);
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->setServices(&appServices);
        application->setDocumentsFolder("docs");
        application->createConfig();
        testsupport::ScriptedAdvertiser::install();
        Random::seed(3);
    }

    void TearDown() override
    {
        manager.reset();
        Application::setInstance(nullptr);
        application.reset();
        Device::setInstance(nullptr);
    }

    Config& config() { return *application->getConfig(); }
    testsupport::AdScript& network(const std::string& name) { return testsupport::ScriptedAdvertiser::scripts()[name]; }
    std::int64_t now() const { return clock.now() / 1000; }

    // A manager made as the host shell makes it, started by the server's configuration.
    PlatformAdvertisementManager& startedManager()
    {
        manager = std::make_unique<PlatformAdvertisementManager>();
        AdvertisementManager::registerInstance(manager.get());
        dispatchNamedEvent("event_config_file_update", nullptr);
        return *manager;
    }

    static void post(const std::string& name) { dispatchNamedEvent(name, nullptr); }
    static void post(const std::string& name, std::string text) { dispatchNamedEvent(name, nullptr, &text); }

    ManualClock clock;
    AdTestDevice* device = nullptr;
    std::unique_ptr<Application> application;
    testsupport::FakeApplicationServices appServices;
    testsupport::FakeGameServices game;
    testsupport::FakeGoodsServices goods;
    std::unique_ptr<PlatformAdvertisementManager> manager;
};
