#pragma once

#include "core/events/Event.h"
#include "core/events/EventListener.h"
#include "goods/BonusPack.h"
#include "goods/GoodsServices.h"
#include "render/widgets/ZButton.h"
#include "screens/ZMessageBox.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// Stands in for the sound bank, the notification log, the bonus checker, the advertising
// side and the pentagram. Installs itself for its lifetime; records every call.
class FakeGoodsServices : public GoodsServices {
public:
    struct Notification {
        std::string message, icon, title, name;
    };
    struct Bonus {
        std::string bought, free, message;
        // The first item's amount of the free pack, as a box would show it.
        std::int64_t freeAmount = 0;
        std::string freeStat;
        DialogDelegate* delegate = nullptr;
    };

    FakeGoodsServices() { GoodsServices::setInstance(this); }
    ~FakeGoodsServices() override { GoodsServices::setInstance(nullptr); }

    void playSound(const std::string& name) override { sounds.push_back(name); }
    void addNotification(const std::string& message, const std::string& icon, const std::string& title,
                         const std::string& name) override
    {
        notifications.push_back({message, icon, title, name});
    }
    // The real checker's answer as far as the goods see it: packs asking for it are applied.
    bool giveBonus(BonusPack* bought, BonusPack* free, const std::string& message,
                   DialogDelegate* delegate = nullptr) override
    {
        bonuses.push_back({bought != nullptr ? bought->name : "", free != nullptr ? free->name : "", message,
                           free != nullptr && !free->items.empty() ? free->items.front().amount : 0,
                           free != nullptr ? free->stat : "", delegate});
        // As a bonus checker would: the packs asking for it applied, and a box shown.
        if (bonusChecker) {
            for (BonusPack* pack : {bought, free}) {
                if (pack != nullptr && pack->needApply)
                    pack->apply(pack == bought);
            }
            return true;
        }
        return GoodsServices::giveBonus(bought, free, message);
    }
    bool currentGame(std::string& type, std::string& name) override
    {
        type = gameType;
        name = gameName;
        return hasGame;
    }
    bool hasVideoAvail() override { return videoAvailable; }
    // A bonus checker exists: giveBonus shows its box.
    bool bonusChecker = false;
    void queueMessageBox(std::unique_ptr<ZMessageBox> box, DialogDelegate* delegate, unsigned tag = 0,
                         const std::string& button1 = "", const std::string& button2 = "") override
    {
        queued.push_back({box.get(), delegate, tag, "", button1, button2});
        delegates.push_back(delegate);
        boxes.push_back(std::move(box));
    }
    void writeDailyBonusPlan() override
    {
        ++planWrites;
        if (onPlanWrite)
            onPlanWrite();
    }
    std::uint32_t pentagramPower() override { return power; }
    std::uint32_t pentagramStep() override { return step; }
    void setPentagramPower(std::uint32_t value) override { power = value; }
    std::uint32_t pentagramMaxPower() override { return maxPower; }
    std::uint32_t pentagramType() override { return lightType; }
    void updateGameFlow(const ZTime&) override { ++flowUpdates; }
    // A real box with the answer buttons of the default template, shown and kept here.
    ZMessageBox* openMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& message,
                                const std::string& button1, const std::string& button2) override
    {
        auto box = std::make_unique<ZMessageBox>();
        for (const char* name : {"left", "middle", "right", "close"})
            box->addOwnedChild(std::make_unique<ZButton>(name));
        box->onShow();
        shown.push_back({box.get(), delegate, tag, message, button1, button2});
        boxes.push_back(std::move(box));
        return shown.back().box;
    }
    ZMessageBox* openMessageBoxTemplate(const std::string& templatePath, DialogDelegate* delegate, unsigned tag,
                                        const std::string& message, const std::string& button1,
                                        const std::string& button2) override
    {
        templates.push_back(templatePath);
        return openMessageBox(delegate, tag, message, button1, button2);
    }
    // Presses the named button of the last shown box and tells its delegate.
    void answer(const char* button)
    {
        ShownBox& last = shown.back();
        last.box->onButtonClicked(last.box->getButton(button));
        if (last.delegate != nullptr)
            last.delegate->dialogClosed(last.box, last.tag);
    }
    void applicationCommand(const std::string& command, const std::vector<std::string>& params) override
    {
        std::string call = command;
        for (const std::string& param : params)
            call += " " + param;
        commands.push_back(call);
    }
    void changeLayout(const std::string& name, const std::string& transition) override { layouts.push_back(name); }
    int shopDiscount(const Commodity*) override { return offerDiscount; }
    bool hasInAppSupport() override { return inAppSupport; }

    struct ShownBox {
        ZMessageBox* box;
        DialogDelegate* delegate;
        unsigned tag;
        std::string message, button1, button2;
    };
    std::vector<ShownBox> shown;
    // What queueMessageBox was given, in order.
    std::vector<ShownBox> queued;
    std::vector<std::string> commands;
    // The templates of the boxes shown from a template file, in order.
    std::vector<std::string> templates;
    std::vector<std::string> layouts;
    std::uint32_t maxPower = 100;
    std::uint32_t lightType = 1;
    int offerDiscount = 0;
    bool inAppSupport = false;
    int flowUpdates = 0;

    std::vector<std::string> sounds;
    std::vector<Notification> notifications;
    std::vector<Bonus> bonuses;
    std::vector<std::unique_ptr<ZMessageBox>> boxes;
    std::vector<DialogDelegate*> delegates;
    bool videoAvailable = false;
    bool hasGame = false;
    std::string gameType, gameName;
    int planWrites = 0;
    std::function<void()> onPlanWrite;
    std::uint32_t power = 0;
    std::uint32_t step = 0;
};

// Records the names of the events it hears, with the text or number parameter.
class EventRecorder : public EventListener {
public:
    struct Heard {
        std::string name;
        void* sender = nullptr;
        std::string text;
        std::int32_t number = 0;
    };

    explicit EventRecorder(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            listen(name);
    }
    ~EventRecorder() override { unlistenAll(); }

    bool processEvent(Event* event) override
    {
        Heard heard{event->name, event->sender, {}, 0};
        if (event->hasParam(EventParamKind::Text))
            heard.text = *event->paramAs<std::string>();
        if (event->hasParam(EventParamKind::Number))
            heard.number = *event->paramAs<std::int32_t>();
        if (event->hasParam(EventParamKind::BonusPack))
            heard.text = event->paramAs<BonusPack>()->name;
        heard_.push_back(heard);
        return false;
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const Heard& heard : heard_)
            out.push_back(heard.name);
        return out;
    }
    int count(const std::string& name) const
    {
        int n = 0;
        for (const Heard& heard : heard_)
            n += heard.name == name ? 1 : 0;
        return n;
    }
    void clear() { heard_.clear(); }

    std::vector<Heard> heard_;
};

} // namespace testsupport
