#pragma once

#include "core/app/ZMutex.h"
#include "core/events/EventListener.h"
#include "render/widgets/ZButtonDelegate.h"
#include "render/widgets/ZCheckButton.h"
#include "screens/Layout.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SocialAnswers;

// The options screen ("LayoutOptions", portrait): each setting of the configuration as a pair
// of on and off buttons, the kids-mode switch (through the PIN-code screen), social networks
// as check buttons, push bonuses through the push service, and the debug tap code (presses
// of the sound toggles counted between presses of the music toggles). The screen keeps no
// setting of its own: the controls are refreshed from the configuration in the update after
// any change.
class LayoutOptions : public Layout, public ZButtonDelegate, public ZCheckButtonDelegate, public EventListener {
public:
    static constexpr const char* kNetworks[] = {"facebook", "twitter", "googleplus"};

    LayoutOptions();
    ~LayoutOptions() override;

    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    void onButtonClicked(ZButton* button) override;
    // The social check buttons: the player asked to connect or to disconnect.
    void onToggleRequest(ZCheckButton* button, Commit commit) override;
    // Never consumes an event.
    bool processEvent(Event* event) override;

    // The visibility of every control from the configuration and the device, then the
    // push-bonus group.
    void refreshControls();
    void refreshBonusControls();
    // Writes the negation of the key's boolean value.
    static void toggleOption(const std::string& key);
    // The end of a social log-in, on the main thread.
    void onSocialResult(const std::string& network, bool failed, const std::string& status);
    // Finishes (commit) or undoes the network's pending toggle, when there is one.
    void completeSocialToggle(const std::string& network, bool commit);
    // Whether this computer has the network's log-in at all.
    static bool hostSupports(const std::string& network);

    std::int32_t getTapCount() const { return m_tapCount; }
    const std::vector<std::int32_t>& getTapCounts() const { return m_tapCounts; }
    bool isControlsDirty() const { return m_controlsDirty; }
    std::int32_t getPushAnswer() const { return m_pushAnswer; }
    bool hasPendingSocial(const std::string& network);
    // The box the networks' answers travel in (shared with their callbacks).
    const std::shared_ptr<SocialAnswers>& socialAnswers() const { return m_socialAnswers; }

protected:
    void markControlsDirty() { m_controlsDirty = true; }
    // The first widget of the name in the subtree, or among the direct children only.
    Widget* find(const std::string& name, bool recursive = true);
    void show(const std::string& name, bool visible, bool recursive = true);

private:
    struct PendingToggle {
        ZCheckButton* button = nullptr;
        Commit commit = nullptr;
    };

    void tapCodeStep();
    void takeSocialAnswers();
    void returnPendingToggles();

    std::int32_t m_tapCount = 0;
    std::vector<std::int32_t> m_tapCounts;
    bool m_controlsDirty = false;
    std::int32_t m_pushAnswer = 0;
    std::map<std::string, PendingToggle> m_pendingSocial;
    ZMutex m_socialLock;
    std::shared_ptr<SocialAnswers> m_socialAnswers;
};
