/*
 * Lets tests run the in-app manager without a real shop: a fake device passes the shop calls to
 * the sandbox store, a scripted object supplies sales and automatic actions, and a fixture joins
 * them to an application, goods and a clock. A product request goes from the manager through the
 * device to the store, and its answer arrives when processEvents() runs, as start() and frames()
 * make it do. SetUp() installs the global instances, start() builds the manager on them, and
 * TearDown() takes them down in reverse.
 */
#pragma once

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/events/EventNames.h"
#include "core/time/Clock.h"
#include "core/time/SchedulerTime.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsRegistration.h"
#include "linux/SandboxStore.h"
#include "render/widgets/ButtonWidgetFactories.h"
#include "render/widgets/ImageWidgetFactories.h"
#include "render/widgets/WidgetTypes.h"
#include "shop/InAppManager.h"
#include "shop/ShopRegistration.h"
#include "support/FakeDevice.h"
#include "support/FakeGoodsServices.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace inapptest {

// A file of the shipped resources, read whole ("" when missing).
inline std::string shippedResource(const std::string& relative)
{
    // A file that did not open adds no characters to text, which is why a missing one reads as
    // empty.
    std::ifstream file(std::string(VY_RESOURCES_DIR "/") + relative);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The widget types that the shop's layouts and boxes are made of.
inline void registerShopLayoutTypes()
{
    registerWidgetTypes();
    registerImageWidgetTypes();
    registerTextAndButtonTypes();
    registerShopTypes();
}

using Outcome = host::SandboxStore::Outcome;

// A device whose store is the host's sandbox store, scripted by the tests; files in memory.
class StoreDevice : public testsupport::FakeDevice {
public:
    // store is the first member, so the device it is handed has its FakeDevice base built, but not
    // yet the members declared after store.
    StoreDevice(std::vector<host::SandboxStore::Product> catalogue, const std::string& ledger)
        : store(*this, std::move(catalogue), "", {}, ledger)
    {
    }

    bool canMakePayments() override { return store.canMakePayments(); }
    void requestProducts(std::vector<InAppItem>& items, ZMutex* lock, ProductsReadyCallback callback) override
    {
        store.requestProducts(items, lock, std::move(callback));
    }
    int getProductsState() override { return store.getProductsState(); }
    void restorePurchases(std::vector<InAppPurchase>& purchases, ZMutex* lock, RestoreCallback callback) override
    {
        store.restorePurchases(purchases, lock, std::move(callback));
    }
    bool buyProduct(const std::string& productId, PurchaseResultCallback callback) override
    {
        return store.buyProduct(productId, std::move(callback));
    }
    void reportPurchaseResult(const std::string& productId, const std::string& receipt,
                              PurchaseResultCallback callback) override
    {
        // Counted before the call, so the request shows whatever the store answers.
        ++consumeRequests;
        store.reportPurchaseResult(productId, receipt, std::move(callback));
    }
    // Writes of this one path fail, as on a disk with room for smaller files only.
    bool writeFile(const std::string& path, const std::string& data) override
    {
        // For failingPath the base is not called at all: the caller gets false and the file keeps
        // its former contents.
        return path != failingPath && FakeDevice::writeFile(path, data);
    }
    void onPurchaseProcessed(const std::string& productId, const std::string&) override
    {
        // Repeats are kept, so a purchase processed twice shows as two entries.
        processed.push_back(productId);
    }
    bool holdsPurchase(const std::string& productId, const std::string& receipt) override
    {
        return store.holdsPurchase(productId, receipt);
    }
    void finishPurchase(const std::string& productId, const std::string& receipt) override
    {
        store.finishPurchase(productId, receipt);
    }

    host::SandboxStore store;
    int consumeRequests = 0;
    std::vector<std::string> processed;
    std::string failingPath;
};

// mana1000_x2 has the same price as mana1000, $3.99, but twice the mana in its title, to serve as
// the doubled sale's product.
inline std::vector<host::SandboxStore::Product> defaultCatalogue()
{
    return {
        {"mana200", "$0.99", "200 Mana", true},           {"mana450", "$1.99", "450 Mana", true},
        {"mana1000", "$3.99", "1000 Mana", true},         {"mana1000_x2", "$3.99", "2000 Mana", true},
        {"mana_unlimited", "$99.99", "Unlimited", false}, {"inappStarterKit", "$1.99", "Starter Kit", true},
        {"fortumo_500", "$4.99", "500 Mana", true},       {"mana450_super", "$0.99", "450 Mana", true},
    };
}

// The sale machinery as the tests set it.
class ScriptedSales : public InAppSales {
public:
    // Goes by offer key, such as inapp3, whereas actions goes by product id, such as mana450. -1
    // means no sale, and find() keeps a question about an unknown key from adding an entry.
    int getOfferKind(const std::string& key) override
    {
        const auto it = kinds.find(key);
        return it != kinds.end() ? it->second : -1;
    }
    std::optional<std::int64_t> findActionStart(const std::string& productId) override
    {
        const auto it = actions.find(productId);
        return it != actions.end() ? std::optional<std::int64_t>(it->second) : std::nullopt;
    }
    std::map<std::string, int> kinds;
    std::map<std::string, std::int64_t> actions;
};

// An application with its configuration on a store device, the goods with the offers' packs,
// and the in-app manager, under a manual clock.
class InAppTest : public testing::Test {
protected:
    static constexpr const char* kPurchases = "docs/purchases.xml";
    // The offers' what and bonus values name these packs. Main packs grant mana and bonus packs
    // hint3, so a test can count the two apart: mana450 gives 450 mana, gift gives 5 hint3.
    static constexpr const char* kGoods =
        "<Commodities>"
        "<Commodity name=\"mana\" price=\"\"/><Commodity name=\"hint3\"/>"
        "<BonusPack name=\"mana200\"><Commodity name=\"mana\" amount=\"200\"/></BonusPack>"
        "<BonusPack name=\"mana450\"><Commodity name=\"mana\" amount=\"450\"/></BonusPack>"
        "<BonusPack name=\"mana1000\"><Commodity name=\"mana\" amount=\"1000\"/></BonusPack>"
        "<BonusPack name=\"x2_mana1000\"><Commodity name=\"mana\" amount=\"2000\"/></BonusPack>"
        "<BonusPack name=\"mana_unlimited\"><Commodity name=\"mana\" amount=\"1\"/></BonusPack>"
        "<BonusPack name=\"starterKit\"><Commodity name=\"mana\" amount=\"500\"/></BonusPack>"
        "<BonusPack name=\"starterKitBonus\"><Commodity name=\"hint3\" amount=\"2\"/></BonusPack>"
        "<BonusPack name=\"gift\"><Commodity name=\"hint3\" amount=\"5\"/></BonusPack>"
        "<BonusPack name=\"mana450_auto\"><Commodity name=\"hint3\" amount=\"1\"/></BonusPack>"
        "</Commodities>";

    void SetUp() override
    {
        // Device takes ownership; the plain pointer fetched next is borrowed and must not be used
        // once TearDown() has cleared the instance.
        Device::setInstance(std::make_unique<StoreDevice>(defaultCatalogue(), m_folder.str() + "/ledger.dat"));
        device = static_cast<StoreDevice*>(Device::instance());
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->setDocumentsFolder("docs");
        application->createConfig();
        // The first run is now, so the starter kit is inside its time unless a test moves it.
        config().setULong("notify_first_run_time", static_cast<unsigned long>(Clock::nowSeconds()));
        // The types are registered before the goods are read, and the file is put on the device
        // before readCommodities() opens it.
        registerGoodsTypes();
        CommodityManager::setInstance(&goods);
        device->setFile("shop/commodities.xml", kGoods);
        goods.readCommodities("shop/commodities.xml");
        // The tests count what purchases grant, from nothing.
        for (const char* name : {"mana", "hint3"})
            goods.getCommodity(name)->subtract(goods.getCommodity(name)->getAmount());
    }

    void TearDown() override
    {
        // The manager goes first, because it was given the application's configuration. The goods
        // are emptied while the application still stands, and the device goes last.
        inapp.reset();
        goods.clear();
        CommodityManager::setInstance(nullptr);
        Application::setInstance(nullptr);
        application.reset();
        Device::setInstance(nullptr);
    }

    // A new manager, set up as at start-up, with the store's products in.
    InAppManager& start()
    {
        // Without this, the next line would build the new manager while the old one still lives.
        // References from an earlier start() end here.
        inapp.reset();
        inapp = std::make_unique<InAppManager>(config(), &scheduler);
        // The setters come before init(), so that it already finds the sales, the actions and the
        // purchases path. One object serves as both sales and actions.
        inapp->setSales(&sales);
        inapp->setAutoActions(&sales);
        inapp->setPurchasesPath(kPurchases);
        inapp->init();
        // Lets in the store's answer, so the products are ready on return unless a failure was
        // scripted or payments are off.
        device->store.processEvents();
        return *inapp;
    }
    // Frames: the store's answers, then the manager's pass.
    void frames(int count = 3)
    {
        // One pass is a frame of 1000 / 60, about 16.7 ms; the default three make 50 ms. The store
        // goes first, so its answers are in before the manager's update of the same frame.
        for (int i = 0; i < count; ++i) {
            device->store.processEvents();
            scheduler.update(ZTime::fromMilliseconds(1000.0 / 60.0));
            inapp->update(ZTime::fromMilliseconds(1000.0 / 60.0));
        }
    }
    // The purchases file as (name, status) pairs, in file order.
    std::vector<std::pair<std::string, int>> fileStatuses() const
    {
        std::vector<std::pair<std::string, int>> out;
        const auto it = device->files().find(kPurchases);
        // A missing file gives an empty list, and so does one that parsePurchases() rejects.
        if (it == device->files().end())
            return out;
        StoredPurchases read;
        if (parsePurchases(it->second, kPurchases, read))
            for (const auto& [key, purchase] : read)
                out.emplace_back(purchase.name, static_cast<int>(purchase.status));
        return out;
    }
    std::uint64_t mana() { return amount("mana"); }
    std::uint64_t hints() { return amount("hint3"); }
    std::uint64_t amount(const char* name)
    {
        const Commodity* good = goods.getCommodity(name);
        // A fatal assertion cannot be used in a function that returns a value, so a missing good
        // fails the test here and then counts as 0 instead of being dereferenced.
        EXPECT_NE(good, nullptr) << name;
        return good != nullptr ? good->getAmount() : 0;
    }
    Config& config() { return *application->getConfig(); }

    testsupport::TempDir m_folder;
    ManualClock clock;
    StoreDevice* device = nullptr;
    std::unique_ptr<Application> application;
    testsupport::FakeGoodsServices services;
    CommodityManager goods;
    SchedulerTime scheduler;
    ScriptedSales sales;
    // Declared last, so if it is still set it is destroyed before the scheduler and the sales it
    // points to.
    std::unique_ptr<InAppManager> inapp;
};

} // namespace inapptest
