// A run killed anywhere on the road of a purchase, on the host's device with its real files,
// save writer and sandbox store: the next start holds what was paid for, once.
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/events/EventListener.h"
#include "core/events/EventNames.h"
#include "core/time/SchedulerTime.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsRegistration.h"
#include "linux/HostDevice.h"
#include "shop/InAppManager.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One start of the game as far as purchases go: the device on the folders, the configuration
// with the player's saved values, the goods, and the in-app manager.
class Session {
public:
    explicit Session(const testsupport::TempDir& folder)
    {
        const std::string root = folder.str();
        device =
            &host::HostDevice::install({testsupport::resourcesDir().string() + "/", root + "/docs/", root + "/cache/"});
        Application::setInstance(&app);
        app.setResourceFolder(testsupport::resourcesDir().string());
        app.setDocumentsFolder(root + "/docs");
        app.createConfig();
        registerGoodsTypes();
        CommodityManager::setInstance(&goods);
        goods.readCommodities(app.resourcePath("shop/commodities.xml"));
        goods.readCommodities(app.resourcePath("shop/inapp_commodities.xml"));
        inapp = std::make_unique<InAppManager>(*app.getConfig(), &scheduler);
        inapp->setPurchasesPath(app.documentsPath("purchases.xml"));
        inapp->init();
    }
    ~Session()
    {
        inapp.reset();
        (void)app.getConfig()->save();
        goods.clear();
        CommodityManager::setInstance(nullptr);
        Application::setInstance(nullptr);
        Device::setInstance(nullptr);
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            device->processEvents();
            scheduler.update(ZTime::fromMilliseconds(16));
            inapp->update(ZTime::fromMilliseconds(16));
        }
    }
    std::uint64_t mana() { return goods.getCommodity("mana")->getAmount(); }

    host::HostDevice* device = nullptr;
    Application app;
    CommodityManager goods;
    SchedulerTime scheduler;
    std::unique_ptr<InAppManager> inapp;
};

// Kills the process when it hears the event.
class KillOn : public EventListener {
public:
    explicit KillOn(const std::string& event) { listen(event); }
    ~KillOn() override { unlistenAll(); }
    bool processEvent(Event*) override
    {
        ::kill(::getpid(), SIGKILL);
        return false;
    }
};

TEST(PurchaseKill, TheNextStartHoldsTheManaWhereverTheRunWasKilled)
{
    std::uint64_t start = 0;
    {
        testsupport::TempDir fresh;
        Session session(fresh);
        start = session.mana();
    }
    const struct {
        const char* label;
        const char* event;
    } cases[] = {
        {"in the store's callback, before the file", kEventInappBuy},
        {"after Bought is on disk", kEventInappBought},
        {"after the grant, before the goods are saved", "commodity_cgf_changed"},
        {"after the grant is recorded", kEventInappGiven},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::TempDir folder;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Session session(folder);
            session.frames(2);
            KillOn killer(c.event);
            if (!session.inapp->buy("mana1000"))
                ::_exit(3);
            session.frames(10);
            ::_exit(0); // not reached when the event came
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "not killed: status " << status;

        {
            Session next(folder);
            next.frames(10);
            EXPECT_EQ(next.mana(), start + 1000);
        }
        Session third(folder);
        third.frames(10);
        EXPECT_EQ(third.mana(), start + 1000) << "granted again";
        const StoredPurchases stored = third.inapp->storedPurchases();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored.begin()->second.status, PurchaseStatus::Consumed);
    }
}

} // namespace
