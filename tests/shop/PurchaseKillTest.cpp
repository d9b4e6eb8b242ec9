// A run killed anywhere on the road of a purchase, or one whose goods cannot be written (a
// file size limit), on the host's device with its real files, save writer and sandbox store:
// the next start holds what was paid for, once.
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/events/EventListener.h"
#include "core/events/EventNames.h"
#include "core/time/SchedulerTime.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsRegistration.h"
#include "linux/AtomicFile.h"
#include "linux/HostDevice.h"
#include "linux/SandboxStore.h"
#include "shop/InAppManager.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>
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

// The next start grants the 1000 mana of the purchase left in the folder; the one after it
// grants nothing more, and the purchase is consumed.
void expectGrantedOnceAtTheNextStarts(const testsupport::TempDir& folder, std::uint64_t start)
{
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
        // Fault guarded: the store had finished the payment once its callback returned.
        EXPECT_NE(testsupport::readFileBytes(folder.path() / "docs" / "sandbox_store.dat").find("\"purchased\""),
                  std::string::npos)
            << "finished at the store before the game's record was safe";

        expectGrantedOnceAtTheNextStarts(folder, start);
    }
}

// The host's save writer takes the configuration's write and fails it later: the purchase
// must stay unfinished (Bought on disk, never handed back to the store) until its goods are
// down, and the next start grants them.
TEST(PurchaseKill, APurchaseWhoseGoodsCannotBeWrittenIsNotFinished)
{
    std::uint64_t start = 0;
    std::uintmax_t purchasesSize = 0;
    std::uintmax_t ledgerSize = 0;
    std::uintmax_t configSize = 0;
    {
        testsupport::TempDir fresh;
        {
            Session session(fresh);
            start = session.mana();
            session.frames(2);
            ASSERT_TRUE(session.inapp->buy("mana1000"));
            // The store's ledger with the payment on it, before the game finishes it.
            ledgerSize = std::filesystem::file_size(fresh.path() / "docs" / "sandbox_store.dat");
            session.frames(10);
            session.device->flushWrites();
        }
        purchasesSize = std::filesystem::file_size(fresh.path() / "docs" / "purchases.xml");
        configSize = std::filesystem::file_size(fresh.path() / "docs" / "config.txt");
    }
    // A limit the purchases file and the store's ledger fit under and the configuration does not.
    // The ledger outgrows so small a configuration: the run's configuration carries padding.
    const std::string padding(512, 'p');
    const rlim_t limit = std::max(purchasesSize, ledgerSize) + 32;
    ASSERT_LT(limit, configSize + padding.size());

    testsupport::TempDir folder;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit size{};
        ::getrlimit(RLIMIT_FSIZE, &size);
        size.rlim_cur = limit;
        if (::setrlimit(RLIMIT_FSIZE, &size) != 0)
            ::_exit(4);
        Session session(folder);
        session.app.getConfig()->setString("test_padding", padding);
        session.frames(2);
        if (!session.inapp->buy("mana1000"))
            ::_exit(3);
        session.frames(120); // two seconds: the goods' save is tried again meanwhile
        const StoredPurchases stored = session.inapp->storedPurchases();
        if (stored.size() != 1 || stored.begin()->second.goodsSaved)
            ::_exit(5);
        if (session.device->writeFate(session.app.getConfig()->userFilePath()) != Device::WriteFate::Failed)
            ::_exit(6);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    ASSERT_EQ(WEXITSTATUS(status), 0) << "5: the purchase counted as saved, 6: the failed write was not reported";
    const std::string file = testsupport::readFileBytes(folder.path() / "docs" / "purchases.xml");
    EXPECT_NE(file.find("status=\"1\""), std::string::npos) << file;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "docs" / "config.txt"));

    expectGrantedOnceAtTheNextStarts(folder, start);
}

// Regression: a damaged "purchases.xml" was read as no purchases and written over by the next
// purchase, so a purchase not yet granted in it was gone. It is kept aside as the other saves
// are, and its whole purchases are still granted.
TEST(PurchaseKill, ADamagedPurchasesFileIsKeptAsideAndItsUnfinishedPurchaseGranted)
{
    std::uint64_t start = 0;
    std::string storeId;
    {
        testsupport::TempDir fresh;
        Session session(fresh);
        start = session.mana();
        storeId = session.device->store().correctedProductId("mana1000");
    }
    testsupport::TempDir folder;
    const std::filesystem::path docs = folder.path() / "docs";
    std::filesystem::create_directories(docs);
    // Cut short in the middle of the second purchase.
    const std::string damaged = "<Purchases>\n\t<Purchase name=\"mana1000\" receipt=\"R-old\" status=\"1\" />\n"
                                "\t<Purchase name=\"mana20";
    ASSERT_TRUE(host::writeFileAtomically((docs / "purchases.xml").string(), damaged, 0600));
    // The store still holds the payment of the unfinished purchase.
    ASSERT_TRUE(host::writeFileAtomically((docs / "sandbox_store.dat").string(),
                                          R"({"transactions": [{"id": "t-old", "product": ")" + storeId +
                                              R"(", "receipt": "R-old", "state": "purchased", "consumable": true}]})",
                                          0600));
    {
        Session session(folder);
        session.frames(10);
        EXPECT_EQ(session.mana(), start + 1000) << "the whole purchase of the damaged file is granted";
        ASSERT_TRUE(session.inapp->buy("mana1000"));
        session.frames(10);
        EXPECT_EQ(session.mana(), start + 2000);
        session.device->flushWrites();
    }
    EXPECT_EQ(testsupport::readFileBytes(docs / "purchases.xml.broken"), damaged);
    const std::string file = testsupport::readFileBytes(docs / "purchases.xml");
    EXPECT_NE(file.find("receipt=\"R-old\""), std::string::npos) << file;
    Session next(folder);
    next.frames(10);
    EXPECT_EQ(next.mana(), start + 2000) << "granted again";
    EXPECT_EQ(next.inapp->storedPurchases().size(), 2u);
}

} // namespace
