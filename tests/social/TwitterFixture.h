#pragma once

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/config/ExternalConfig.h"
#include "core/events/EventBus.h"
#include "core/events/EventListener.h"
#include "core/events/EventNames.h"
#include "online/SocialShareHelper.h"
#include "social/MainThreadTasks.h"
#include "social/SocialRegistration.h"
#include "social/TwitterHandler.h"
#include "support/FakeDevice.h"
#include "support/FakeGoodsServices.h"
#include "support/ScriptedTwitter.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace socialtest {

// An outside settings store kept in memory across "restarts" of the application.
class MemoryExternalConfig : public ExternalConfig {
public:
    void onLoaded() override { }
    void onSaved() override { }
    bool has(const std::string& key) override { return key == TwitterHandler::kConnectedKey; }
    void setString(const std::string& key, const std::string& value) override { values[key] = value; }
    std::string getString(const std::string& key) override { return values[key]; }
    void setBool(const std::string& key, bool value) override { values[key] = value ? "1" : "0"; }
    bool getBool(const std::string& key) override { return values[key] == "1"; }

    std::map<std::string, std::string> values;
};

// Records the connection events and the callbacks in the order they came.
class SocialRecorder : public EventListener {
public:
    SocialRecorder()
    {
        listen(kEventSocialNetConnectionSuccess);
        listen(kEventSocialNetConnectionFail);
    }
    bool processEvent(Event* event) override
    {
        const char* network = event->paramAs<char>();
        log.push_back(event->name + ":" + (network != nullptr ? network : ""));
        return false;
    }
    SocialCallback callback()
    {
        return [this](const ShareInfo& info, int error, const std::string& message) {
            log.push_back("callback:" + info.action + ":" + std::to_string(error) + ":" + info.result + ":" + message);
        };
    }

    std::vector<std::string> log;
};

// The Twitter handler registered over a scripted service, with an application, its
// configuration on an outside store and the goods side that shows the boxes.
class TwitterTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The test's thread is the main thread: the queue is made here first.
        (void)MainThreadTasks::instance();
        device = &testsupport::FakeDevice::install();
        startApplication();
        TwitterHandler::setService(&twitter);
        registerSocialHandlers();
    }
    void TearDown() override
    {
        twitter.joinThreads();
        (void)MainThreadTasks::instance().run();
        TwitterHandler::setService(nullptr);
        Application::setInstance(nullptr);
        application.reset();
        Device::setInstance(nullptr);
    }
    // A new application and configuration over the same outside store.
    void startApplication()
    {
        Application::setInstance(nullptr);
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->setDocumentsFolder("docs");
        application->createConfig();
        application->getConfig()->setExternalProvider(&external);
        application->getConfig()->setString(cfg::kSocialNetTwitterAccount, "https://example.org/acct/");
    }
    // Runs the request through the share queue until nothing is left to do.
    void perform(const std::string& action)
    {
        ShareInfo info(TwitterHandler::kNetwork, "a text");
        info.link = "https://example.org/element";
        info.action = action;
        SocialShareHelper::instance().perform(info, recorder.callback());
        settle();
    }
    void settle()
    {
        twitter.joinThreads();
        while (MainThreadTasks::instance().run() > 0)
            twitter.joinThreads();
    }
    std::vector<std::string> boxMessages() const
    {
        std::vector<std::string> messages;
        for (const auto& box : goods.shown)
            messages.push_back(box.message);
        return messages;
    }
    bool idle() { return SocialShareHelper::instance().activeHandler() == nullptr; }

    testsupport::FakeDevice* device = nullptr;
    MemoryExternalConfig external;
    std::unique_ptr<Application> application;
    testsupport::FakeGoodsServices goods;
    testsupport::ScriptedTwitter twitter;
    SocialRecorder recorder;
};

} // namespace socialtest
