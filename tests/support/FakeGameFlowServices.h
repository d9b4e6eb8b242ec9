/*
 * Gives game flow code a set of services that a test can steer and inspect. Constructing the fake
 * makes it the current GameFlowServices instance, so it has to exist before the code under test
 * asks for one. Requests are then appended to lists or counted, while queries are answered from
 * fields, the goods map or the clock. For dialogs, a test obtains a made-up pointer from the fake
 * and hands it to the flow, which can ask for the result stored under that pointer.
 */
#pragma once

#include "core/app/ICommodity.h"
#include "core/events/Event.h"
#include "core/events/EventListener.h"
#include "core/time/Clock.h"
#include "game/GameFlowServices.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DialogDelegate;

namespace testsupport {

// A good with a free and a bought amount, as the goods manager keeps them.
class FakeCommodity : public ICommodity {
public:
    // Needed so that goods[name] can create an empty entry on first use.
    FakeCommodity() = default;
    explicit FakeCommodity(std::uint64_t free, std::uint64_t bought = 0) : freeAmount(free), boughtAmount(bought) { }

    std::uint64_t getAmount() const override { return freeAmount + boughtAmount; }
    void add(std::uint64_t amount, bool bought) override { (bought ? boughtAmount : freeAmount) += amount; }
    void subtract(std::uint64_t amount) override
    {
        // Taking the whole amount or more empties both parts. This also keeps the unsigned
        // subtractions below from wrapping around.
        if (amount >= getAmount()) {
            freeAmount = boughtAmount = 0;
            return;
        }
        // Free units go first and bought ones cover the rest. With 3 free and 5 bought,
        // subtracting 4 takes 3 free and 1 bought, leaving 0 and 4.
        const std::uint64_t fromFree = std::min(amount, freeAmount);
        freeAmount -= fromFree;
        boughtAmount -= amount - fromFree;
    }

    std::uint64_t freeAmount = 0;
    std::uint64_t boughtAmount = 0;
};

// Stands in for the application and the later subsystems GameFlow calls. Installs itself
// for its lifetime, records every call and answers from plain fields.
class FakeGameFlowServices : public GameFlowServices {
public:
    struct MessageBox {
        std::string templatePath; // "" for the default template
        DialogDelegate* delegate = nullptr;
        unsigned tag = 0;
        std::string message;
        std::string button1;
        std::string button2;
    };

    struct Notification {
        std::string message;
        std::string value;
        std::string icon;
        bool operator==(const Notification&) const = default;
    };

    class SilentListener : public EventListener {
    public:
        bool processEvent(Event*) override { return false; }
    };

    FakeGameFlowServices() { GameFlowServices::setInstance(this); }
    // Clears the instance whichever fake is installed, so lifetimes must not overlap: destroying
    // one would also uninstall the other.
    ~FakeGameFlowServices() override { GameFlowServices::setInstance(nullptr); }
    // A copy wouldn't install itself, yet its destructor would still clear the instance.
    FakeGameFlowServices(const FakeGameFlowServices&) = delete;
    FakeGameFlowServices& operator=(const FakeGameFlowServices&) = delete;

    // A dialog the message boxes answer for: a ZMessageBox that closed with `result`.
    Dialog* messageBoxClosedWith(int result)
    {
        Dialog* dialog = newDialog();
        // Stored under the new pointer, which is how getMessageBoxResult later tells this dialog
        // from one made by otherDialog().
        m_results[dialog] = result;
        return dialog;
    }
    // A dialog that is not a message box.
    Dialog* otherDialog() { return newDialog(); }

    SchedulerTime* getScheduler() override { return scheduler; }
    // Follows Clock rather than a field here, so a test that needs a certain time has to control
    // the clock.
    std::int64_t getLastUpdateTime() override { return Clock::nowSeconds(); }
    ICommodity* getCommodity(const std::string& name) override
    {
        auto it = goods.find(name);
        // Points at the map's own entry, so changes made through it show up in goods. It stays
        // valid while other goods are added, until this entry is erased. Names not in the map give
        // null.
        return it != goods.end() ? &it->second : nullptr;
    }
    void showMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& message, const std::string& button1,
                        const std::string& button2) override
    {
        // Shares one list with setupMessageBox, so the order across both kinds of box is kept.
        boxes.push_back({"", delegate, tag, message, button1, button2});
    }
    void setupMessageBox(const std::string& templatePath, DialogDelegate* delegate, unsigned tag,
                         const std::string& message, const std::string& button1, const std::string& button2) override
    {
        boxes.push_back({templatePath, delegate, tag, message, button1, button2});
    }
    std::optional<int> getMessageBoxResult(Dialog* dialog) override
    {
        auto it = m_results.find(dialog);
        // An empty optional means the dialog isn't a message box, which differs from a box that
        // closed with result 0. The pointer serves as a lookup key only.
        return it != m_results.end() ? std::optional<int>(it->second) : std::nullopt;
    }
    void changeScreen(const std::string& name) override { screens.push_back(name); }
    void purgeUnusedLayouts() override { ++purges; }
    void queueImage(const std::string& file) override { images.push_back(file); }
    void showFullscreenPromotion() override { ++promotions; }
    bool hasNotificationLog() override { return notificationLog; }
    void addUnlockNotification(const std::string& message, const std::string& value, const std::string& icon) override
    {
        notifications.push_back({message, value, icon});
    }
    void clearNotifications() override { ++notificationClears; }
    void playSound(const std::string& name) override { sounds.push_back(name); }
    // Counted; the helper made hears nothing (the real one belongs to the shop).
    std::unique_ptr<EventListener> createUnlockWidget(GameFlow&) override
    {
        ++unlockWidgetsMade;
        return std::make_unique<SilentListener>();
    }

    SchedulerTime* scheduler = nullptr;
    std::map<std::string, FakeCommodity> goods;
    std::vector<MessageBox> boxes;
    std::vector<std::string> screens;
    int purges = 0;
    std::vector<std::string> images;
    int promotions = 0;
    // Only the answer of hasNotificationLog(); addUnlockNotification records its call even when
    // this is false.
    bool notificationLog = true;
    std::vector<Notification> notifications;
    int notificationClears = 0;
    std::vector<std::string> sounds;
    int unlockWidgetsMade = 0;

private:
    // Never dereferenced: each token's address stands for one dialog.
    Dialog* newDialog() { return reinterpret_cast<Dialog*>(&m_tokens.emplace_back()); }

    // A deque, because growing at the end leaves existing elements where they are. In a vector,
    // reallocation would move them, and pointers already handed out would no longer match a token.
    std::deque<char> m_tokens;
    std::map<const Dialog*, int> m_results;
};

} // namespace testsupport
