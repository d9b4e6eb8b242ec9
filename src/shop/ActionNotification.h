#pragma once

#include "core/device/DialogDelegate.h"
#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"
#include "shop/ActionTable.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class Json;
class ZMessageBox;

// An invisible widget of the play screens that now and then proposes a sale action in a box:
// an in-app offer whose bonus runs (the bank box, bought with "buy_energy") or a shop good
// at a discount paid with mana (the shop box). The actions take turns through the rotation
// table; "e_show_action" forces a proposal. Proposals only run while the in-app manager
// allows sale actions.
class ActionNotification : public Widget, public DialogDelegate, public EventListener {
public:
    static constexpr const char* kName = "ActionNotification";
    static constexpr const char* kBankTemplate = "message_box/message_box_action_bank.xml";
    static constexpr const char* kShopTemplate = "message_box/message_box_action_shop.xml";
    static constexpr const char* kIconsFile = "data/inapp.xml";
    static constexpr const char* kShowEvent = "e_show_action";
    static constexpr std::size_t kMinOpenedElements = 11;

    struct ActionRecord {
        int kind = -1; // -1 none, 1 discount action, 2 in-app action
        std::unique_ptr<Json> data;
        std::string name;
        std::uint64_t price = 0;
    };

    ActionNotification();
    ~ActionNotification() override;

    // Adds one to the layout unless it has one.
    static void attach(Widget* layout);

    void onShow() override;
    void onHide() override;
    bool processEvent(Event* event) override;
    void dialogShown(Dialog* dialog, unsigned tag) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;

    void showAction();
    // Whether showing the screen proposes: a bonus still runs and enough elements are open.
    static bool proposesOnShow(std::int64_t bonusRemaining, std::size_t openedElements);
    const ActionRecord& current() const { return m_current; }
    const ActionTable& table() const { return m_table; }
    bool hasIcons() const { return m_hasIcons; }

private:
    bool pickAction(std::int64_t now);
    void fillBankBox(Widget& box);
    void fillShopBox(Widget& box);
    void buyDiscount();

    ActionTable m_table;
    ActionRecord m_current;
    // The "icon" of each offer key in "data/inapp.xml".
    std::map<std::string, std::string> m_icons;
    bool m_hasIcons = false;
    bool m_forced = false;
};
