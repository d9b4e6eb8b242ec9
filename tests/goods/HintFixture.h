#pragma once

#include "ShopFixture.h"

#include "core/events/AdPresenceQuery.h"
#include "core/events/EventBus.h"
#include "core/time/TimeFormat.h"
#include "goods/CommodityHint.h"
#include "goods/hints/AdHintListener.h"
#include "goods/hints/HintDialog.h"
#include "goods/hints/HintDialogDelegate.h"
#include "goods/hints/StaticHintItem.h"

#include <fstream>
#include <sstream>

namespace hinttest {

// The advertising side's answer to the presence question.
class PresenceAnswer : public EventListener {
public:
    PresenceAnswer() { listen("EVENT_AD_PRESENCE_REQUEST"); }
    ~PresenceAnswer() override { unlistenAll(); }
    bool processEvent(Event* event) override
    {
        auto* query = event->paramAs<AdPresenceQuery>();
        if (query == nullptr)
            return false;
        asked.push_back(query->placement);
        query->available = available;
        dispatchNamedEvent("EVENT_AD_PRESENCE_RESPONSE", nullptr, query);
        return false;
    }
    bool available = false;
    std::vector<std::string> asked;
};

// The play screen as the rows see it: records the chosen hints and the amount of the chosen
// good at that moment.
class HintUser : public HintDialogDelegate {
public:
    void hintSelected(int hint) override
    {
        selected.push_back(hint);
        CommodityManager* manager = CommodityManager::instance();
        Commodity* good = manager != nullptr ? manager->getCommodity("hint" + std::to_string(hint)) : nullptr;
        amountsSeen.push_back(good != nullptr ? good->getAmount() : 0);
    }
    std::vector<int> selected;
    std::vector<std::uint64_t> amountsSeen;
};

// The shop fixture with our hint dialog layout in the portrait set, the video-hint counters
// fresh for every test and the clock a week and more past the last purchase.
class HintTest : public shoptest::ShopTest {
protected:
    void SetUp() override
    {
        ShopTest::SetUp();
        AdHintListener::instance().reset();
        application->setAspectFolder("768x1024");
        std::ifstream file(VY_RESOURCES_DIR "/aspect/768x1024/hint/hint.xml");
        std::stringstream text;
        text << file.rdbuf();
        ASSERT_FALSE(text.str().empty());
        device->setFile(application->aspectPath(HintDialog::kDefaultLayout), text.str());
        config().setULong("last_inapp_time", 0);
        for (const char* hint : {"hint1", "hint2", "hint3"})
            setHints(hint, 0);
    }

    void TearDown() override
    {
        setTimeSpanTextSource(nullptr);
        AdHintListener::instance().reset();
        ShopTest::TearDown();
    }

    void setHints(const std::string& hint, std::uint64_t amount)
    {
        auto& good = static_cast<CommodityInConfig&>(this->good(hint));
        good.setAmount(0, true);
        good.setAmount(amount, false);
    }

    // Our dialog, read from its layout file and shown.
    std::unique_ptr<HintDialog> shownDialog(HintDialogDelegate* user = nullptr)
    {
        auto dialog = std::make_unique<HintDialog>("");
        if (user != nullptr)
            dialog->setHintUser(user);
        dialog->onShow();
        return dialog;
    }

    static StaticHintItem* row(Widget& dialog, const char* name)
    {
        return dynamic_cast<StaticHintItem*>(dialog.findChild(name));
    }
    static Widget* child(Widget& root, const std::string& name) { return root.findChild(name, true); }
    static bool visible(Widget& root, const std::string& name)
    {
        Widget* found = child(root, name);
        EXPECT_NE(found, nullptr) << name;
        return found != nullptr && found->isVisible();
    }
};

} // namespace hinttest
