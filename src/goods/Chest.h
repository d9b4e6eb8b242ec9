#pragma once

#include "core/device/DialogDelegate.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/ZButtonDelegate.h"
#include "screens/ZMessageBox.h"

#include <cstdint>

class Commodity;

// The button that offers a chest for a rewarded video while an offer runs.
class ChestButton : public ZButton, public ZButtonDelegate {
public:
    bool isChestAvailable();
    void setShown(bool shown);
    bool isShown() const { return m_shown; }

    void onShow() override;
    void update(const ZTime& dt) override;
    void onButtonClicked(ZButton* button) override;

private:
    bool m_shown = false;
};

// Asks for the chest video and, when it was watched, draws and gives the reward.
class MessageBoxChest : public ZMessageBox, public DialogDelegate {
public:
    static constexpr const char* kTemplate = "message_box/message_box_chest.xml";

    MessageBoxChest();

    // Draws the reward with r in [1, total weight] (the seeded source when absent), gives
    // it and queues the success box. Once per showing: a second video result, or one that
    // arrives after the box was dismissed, pays nothing.
    void openChest();
    void openChest(double r);
    bool isClosed() const { return m_closed; }

    void onShow() override;
    void onHide() override;
    void onButtonClicked(ZButton* button) override;
    bool processEvent(Event* event) override;

private:
    // Stops listening at once (the box hides over several frames) and dismisses it.
    void close() override;

    bool m_closed = false;
};

// Shows the chest's reward and offers to double it by a video.
class MessageBoxChestSuccess : public ZMessageBox, public DialogDelegate {
public:
    static constexpr const char* kTemplate = "message_box/message_box_chest_success.xml";

    MessageBoxChestSuccess();
    void setReward(Commodity* good, int amount)
    {
        m_good = good;
        m_amount = amount;
    }
    Commodity* getGood() const { return m_good; }
    int getAmount() const { return m_amount; }

    void onShow() override;
    void onButtonClicked(ZButton* button) override;
    bool processEvent(Event*) override { return true; }

private:
    Commodity* m_good = nullptr;
    int m_amount = 0;
};
