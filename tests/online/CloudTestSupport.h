#pragma once

#include "core/app/SaveArchive.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/Event.h"
#include "core/events/EventListener.h"
#include "core/events/EventNames.h"
#include "core/time/SchedulerTime.h"
#include "online/CloudManager.h"
#include "online/CloudServices.h"
#include "online/ofxHttpUtils.h"
#include "support/FakeDevice.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cloudtest {

// The cloud's neighbours as a test drives them: a player identity, a device progress, and
// every dialog, box and wait screen recorded instead of shown.
class FakeCloudServices : public CloudServices {
public:
    struct Shown {
        GameProgress device;
        GameProgress cloud;
        int mode = 0;
    };
    struct Box {
        unsigned tag = 0;
        std::string key;
        bool yesNo = false;
    };

    explicit FakeCloudServices(std::string folder) : m_folder(std::move(folder)) { CloudServices::setInstance(this); }
    ~FakeCloudServices() override { CloudServices::setInstance(nullptr); }

    bool isFacebookConnected() override { return connected; }
    std::string facebookUserId() override { return userId; }
    void connectFacebook(std::function<void(bool)> done) override
    {
        ++connects;
        pendingConnect = std::move(done);
    }
    void logoutFacebook() override
    {
        ++logouts;
        connected = false;
        userId.clear();
    }
    bool hasGameFlow() override { return gameFlow; }
    GameProgress deviceProgress() override { return progress; }
    void rebuildChains() override { ++rebuilds; }
    void postDoneAchievements() override { ++achievementPosts; }
    void returnToMainMenu() override { ++mainMenus; }
    void flushSaves() override
    {
        order.push_back("flush");
        if (pendingSave)
            pendingSave();
        pendingSave = nullptr;
    }
    bool unpackSaves(const std::string& archive) override
    {
        order.push_back("unpack");
        return SaveArchive(m_folder).unpack(archive.data(), archive.size());
    }
    void showWaitScreen() override
    {
        ++waitShows;
        waiting = true;
    }
    void hideWaitScreen() override { waiting = false; }
    bool showCloudDialog(const GameProgress& device, const GameProgress& cloud, int mode, DialogDelegate*,
                         unsigned) override
    {
        dialogs.push_back({device, cloud, mode});
        return true;
    }
    int cloudDialogResult(Dialog*) override { return dialogResult; }
    bool cloudDialogHasCopy(Dialog*) override { return dialogHasCopy; }
    bool showMessageBox(DialogDelegate*, unsigned tag, const std::string& key, const std::string&,
                        const std::string& button2) override
    {
        boxes.push_back({tag, key, !button2.empty()});
        return true;
    }
    int messageBoxResult(Dialog*) override { return boxResult; }
    ofxHttpUtils* http() override { return httpObject; }
    SchedulerTime* scheduler() override { return &timers; }

    bool connected = true;
    std::string userId = "1234567";
    bool gameFlow = true;
    GameProgress progress{12, 3, 1};
    int dialogResult = CloudManager::kResultClosed;
    bool dialogHasCopy = false;
    int boxResult = CloudManager::kBoxNo;
    ofxHttpUtils* httpObject = nullptr;
    SchedulerTime timers;

    std::vector<Shown> dialogs;
    std::vector<Box> boxes;
    bool waiting = false;
    int waitShows = 0;
    int connects = 0;
    int logouts = 0;
    int rebuilds = 0;
    int achievementPosts = 0;
    int mainMenus = 0;
    std::function<void(bool)> pendingConnect;
    // A save the game still holds, written by the next flushSaves.
    std::function<void()> pendingSave;
    // "flush" and "unpack", in the order they were asked for.
    std::vector<std::string> order;

private:
    std::string m_folder;
};

// The statistics the cloud reports, as (name, parameter) in order; a missing parameter is "".
class StatRecorder : public EventListener {
public:
    StatRecorder() { listen(kEventCommonSendStatCstring); }
    ~StatRecorder() override { unlistenAll(); }
    bool processEvent(Event* event) override
    {
        const char* name = static_cast<const char*>(event->sender);
        const char* value = event->paramAs<char>();
        stats.emplace_back(name != nullptr ? name : "", value != nullptr ? value : "");
        return false;
    }
    bool has(const std::string& name, const std::string& value) const
    {
        for (const auto& stat : stats)
            if (stat.first == name && stat.second == value)
                return true;
        return false;
    }
    int count(const std::string& name) const
    {
        int n = 0;
        for (const auto& stat : stats)
            n += stat.first == name ? 1 : 0;
        return n;
    }
    std::vector<std::pair<std::string, std::string>> stats;
};

// The test device's bundle settings name the cloud at the address: the bundle alone does.
inline void setCloudAddress(const std::string& address)
{
    auto* device = dynamic_cast<testsupport::FakeDevice*>(Device::instance());
    ASSERT_NE(device, nullptr) << "the cloud's address is set in the test device's bundle";
    device->bundle[cfg::kSocialNetCloudAddress] = address;
}

// A configuration with the built-in defaults, and the cloud at the address. A host device
// reads the address from its resources (resourcesWithCloudAddress).
inline void configureCloud(Config& config, const std::string& address)
{
    config.setDefaults();
    if (dynamic_cast<testsupport::FakeDevice*>(Device::instance()) != nullptr)
        setCloudAddress(address);
}

// A copy of the bundled resources under root whose bundle settings name the cloud at the
// address, for a host device; returns the copy's folder.
inline std::string resourcesWithCloudAddress(const std::filesystem::path& root, const std::string& address)
{
    const std::filesystem::path resources = root / "resources";
    std::filesystem::create_directories(resources / "data");
    const std::filesystem::path settings = resources / "data" / "bundle_settings.json";
    std::string text = testsupport::readFileBytes(testsupport::resourcesDir() / "data" / "bundle_settings.json");
    text.insert(text.find('{') + 1, "\n    \"social_net_cloud_address\": \"" + address + "\",");
    testsupport::writeFileBytes(settings, text);
    return resources.string();
}

} // namespace cloudtest
