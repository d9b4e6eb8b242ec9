#pragma once

#include "../goods/GoodsFixture.h"
#include "bonus/BonusChecker.h"
#include "bonus/BonusHandler.h"
#include "bonus/BonusRegistration.h"
#include "goods/BonusPack.h"
#include "support/FakeOfferWalls.h"

#include <memory>
#include <string>

using testsupport::FakeOfferWalls;

// What one check called back with; the recorder deletes the handler, as the hub does.
struct CheckOutcome {
    int calls = 0;
    int result = 99;
    int mana = -1;
    std::string message;
};
inline CheckOutcome g_checkOutcome;

inline void recordCheck(const std::string&, int result, const std::string&, BonusHandler* handler)
{
    std::unique_ptr<BonusHandler> owned(handler);
    ++g_checkOutcome.calls;
    g_checkOutcome.result = result;
    BonusPack* pack = handler->getBonus(false);
    g_checkOutcome.mana = pack != nullptr ? pack->getAmount("mana") : -1;
    g_checkOutcome.message = handler->getMessage();
}

// The goods of the goods tests, the handlers registered, and a hub that is the instance.
class BonusTest : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        loadGoods();
        registerBonusTypes();
        BonusChecker::resetInvitations();
        hub = BonusChecker::create();
    }

    void TearDown() override
    {
        BonusChecker::destroyInstance();
        GoodsTest::TearDown();
    }

    // A free bonus of the shop waiting for its check.
    void addPendingBonus(const std::string& id, const std::string& description)
    {
        config().setString(id, description);
        config().setString(id + "_state", "check");
    }

    BonusChecker* hub = nullptr;
};
