/*
 * Presents the configuration's switches as pairs of on and off widgets and turns taps into
 * configuration writes, service calls and events. A handler that changes something sets
 * m_controlsDirty, and the next update() reads the configuration and the device again in
 * refreshControls(), so several changes between two updates cost one refresh. Social log-ins take
 * a longer way: onToggleRequest() parks the button's commit, the network's callback posts into the
 * shared SocialAnswers box, and update() takes the answers out and finishes the toggle. onShow()
 * opens the box and starts listening; onHide() stops listening, closes the box and undoes what is
 * still parked.
 */
#include "screens/options/LayoutOptions.h"

#include "core/app/Application.h"
#include "core/app/ZMutexLocker.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "render/widgets/WidgetServices.h"
#include "render/widgets/ZButton.h"
#include "screens/ScreenServices.h"
#include "screens/options/CheatManager.h"
#include "screens/options/OptionsServices.h"
#include "screens/options/SocialAnswers.h"

namespace {

// Used in two places that must agree: onShow() listens for it, and the push command gets it as the
// event to send back.
constexpr char kOptionsUpdateControls[] = "OPTIONS_UPDATE_CONTROLS";
constexpr char kChangeWindowMode[] = "e_change_window_mode";
constexpr char kNewElementSound[] = "new_element";
constexpr char kDisconnected[] = "disconnected";
// "%s is not available on this computer.", with the network's name.
constexpr char kSocialAbsentKey[] = "OPTIONS_SOCIAL_ABSENT";

// Reads as false when there is no current configuration, so the callers need no null check of
// their own.
bool option(const char* key)
{
    const Config* store = Application::currentConfig();
    return store != nullptr && store->getBool(key);
}

bool isOneOf(const std::string& name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names)
        if (name == candidate)
            return true;
    return false;
}

// The text an event carries, as a text or a C string; null for any other parameter.
const char* textParameter(const Event* event)
{
    // For a std::string parameter the result points into that string's own buffer and lasts no
    // longer than it does; processEvent() copies the text at once.
    if (const auto* text = event->paramAs<std::string>())
        return text->c_str();
    return event->paramAs<char>();
}

} // namespace

LayoutOptions::LayoutOptions() : m_socialAnswers(std::make_shared<SocialAnswers>())
{
}

LayoutOptions::~LayoutOptions()
{
    // A callback that has just locked its weak pointer can keep the box alive a little longer than
    // the screen, so the box is closed here and not merely released.
    m_socialAnswers->setOpen(false);
}

Widget* LayoutOptions::find(const std::string& name, bool recursive)
{
    return findChild(name, recursive);
}

void LayoutOptions::show(const std::string& name, bool visible, bool recursive)
{
    // A name the layout doesn't have is skipped, which lets refreshControls() name controls that a
    // given layout may lack.
    if (Widget* widget = find(name, recursive))
        widget->setVisible(visible);
}

void LayoutOptions::onShow()
{
    Layout::onShow();
    setButtonDelegate(this, true);
    // The tap code starts from nothing at each show; presses from an earlier visit do not count
    // towards it.
    m_tapCounts.clear();
    m_tapCount = 0;
    OptionsServices& services = OptionsServices::instance();
    for (const char* network : kNetworks) {
        auto* button = dynamic_cast<ZCheckButton*>(find(network));
        if (button == nullptr)
            continue;
        // Requests of these buttons arrive in onToggleRequest(), where the switch waits for a
        // commit, and not in the name chain of onButtonClicked().
        button->setDelegate(this);
        if (services.isSocialConnected(network))
            button->setOn();
    }
    m_socialAnswers->setOpen(true);
    // Nothing is read from the configuration here; the first update() after the show sets the
    // visibility of the pairs.
    m_controlsDirty = true;
    listen(kOptionsUpdateControls);
    listen(kEventRemoteNotificationTokenChanged);
    listen(kChangeWindowMode);
    listen(kEventFullscreenChanged);
}

void LayoutOptions::onHide()
{
    Widget::onHide();
    unlistenAll();
    // An answer that comes after the player left changes nothing: the buttons waiting for
    // one go back to where they were, and later answers are dropped.
    m_socialAnswers->setOpen(false);
    returnPendingToggles();
}

void LayoutOptions::update(const ZTime& dt)
{
    Layout::update(dt);
    // Taken before the flag is tested: a successful answer marks the controls dirty, and this same
    // update then refreshes them.
    takeSocialAnswers();
    if (m_controlsDirty) {
        refreshControls();
        m_controlsDirty = false;
    }
}

void LayoutOptions::refreshControls()
{
    show("sound_on", option(cfg::kOptionsSound));
    show("sound_off", !option(cfg::kOptionsSound));
    show("voice_on", option(cfg::kOptionsVoice));
    show("voice_off", !option(cfg::kOptionsVoice));
    show("music_on", option(cfg::kOptionsMusic));
    show("music_off", !option(cfg::kOptionsMusic));
    show("kids_on", option(cfg::kOptionsKidsSafe));
    show("kids_off", !option(cfg::kOptionsKidsSafe));
    show("notifications_on", option(cfg::kOptionsNotifications));
    show("notifications_off", !option(cfg::kOptionsNotifications));
    Device* device = Device::instance();
    // The last argument keeps the search to the direct children, so a widget of the same name
    // deeper in the tree is left alone. Without a device both buttons are hidden.
    show("twitter", device != nullptr && device->hasTwitterSupport(), false);
    show("googleplus", device != nullptr && device->hasGooglePlusSupport(), false);
    // "ads_on" is the button shown while ads are off: it turns them on.
    show("ads_on", !option(cfg::kAdUserEnabled));
    show("ads_off", option(cfg::kAdUserEnabled));
    // Without fullscreen support neither button is touched, and the pair keeps the visibility it
    // already has.
    if (device != nullptr && device->hasFullscreenSupport()) {
        const bool fullscreen = device->isFullscreen();
        show("fullscreen_on", fullscreen);
        show("fullscreen_off", !fullscreen);
    }
    show("inapps_on", option(cfg::kSteamInappEnable));
    show("inapps_off", !option(cfg::kSteamInappEnable));
    show("vibration_on", option(cfg::kOptionsVibration));
    show("vibration_off", !option(cfg::kOptionsVibration));
    refreshBonusControls();
}

// The group needs both a device with remote notifications and a manager for them; otherwise all
// three widgets are hidden. State 2 shows the on look, and any other state shows the off look.
void LayoutOptions::refreshBonusControls()
{
    OptionsServices& services = OptionsServices::instance();
    Device* device = Device::instance();
    if (device != nullptr && device->supportsRemoteNotifications() && services.hasRemoteNotificationManager()) {
        const int state = services.remoteNotificationState();
        show("bonus", true);
        show("bonus_on", state == 2);
        show("bonus_off", state != 2);
        // The platform reported a token while the push state is still off: switching on failed.
        if (state == 0 && m_pushAnswer == 2)
            services.showMessageBox(nullptr, 0, "MESSAGEBOX_FAIL_SET_BONUS", "DISMISS", "");
        // The answer is used up by one refresh, so a failure is reported once. With state 0 and an
        // answer of 2 the box appears; the next refresh finds an answer of 0 and stays quiet.
        m_pushAnswer = 0;
        return;
    }
    show("bonus", false);
    show("bonus_on", false);
    show("bonus_off", false);
}

// Without a configuration nothing is written, so callers read the key again through option() and
// do not assume that the value has flipped.
void LayoutOptions::toggleOption(const std::string& key)
{
    if (Config* store = Application::currentConfig())
        store->setUInt(key, store->getBool(key) ? 0 : 1);
}

// Closes one count of sound presses at each music press and puts it at the front, so the newest
// count comes first. Sound presses of 3, 1, 0 and 2, each followed by a music press, give {2, 0,
// 1, 3}. At the fourth count the list goes to the cheat manager.
void LayoutOptions::tapCodeStep()
{
    m_tapCounts.insert(m_tapCounts.begin(), m_tapCount);
    m_tapCount = 0;
    if (m_tapCounts.size() < 4)
        return;
    const CheatManager::Counts entered = m_tapCounts;
    // Emptied whether or not the code matches: the next music press begins a new group of four,
    // not a window sliding over the last four.
    m_tapCounts.clear();
    if (CheatManager* cheats = OptionsServices::instance().getCheatManager())
        cheats->check(entered, CheatManager::key());
}

// Picks the action by the button's name. Both buttons of a pair do the same thing, because
// toggleOption() flips the stored value: a tap on "sound_on" or "sound_off" turns a stored 1 into
// 0 and a stored 0 into 1.
void LayoutOptions::onButtonClicked(ZButton* button)
{
    if (button == nullptr)
        return;
    const std::string& name = button->getName();
    OptionsServices& services = OptionsServices::instance();
    if (isOneOf(name, {"sound_on", "sound_off"})) {
        ++m_tapCount;
        toggleOption(cfg::kOptionsSound);
        // The service gets the value read back after the toggle, and gets it before the sample is
        // requested.
        services.setSoundEnabled(option(cfg::kOptionsSound));
        services.playSound(kNewElementSound);
        m_controlsDirty = true;
    } else if (isOneOf(name, {"voice_on", "voice_off"})) {
        toggleOption(cfg::kOptionsVoice);
        services.setVoiceEnabled(option(cfg::kOptionsVoice));
        services.playVoice(kNewElementSound);
        m_controlsDirty = true;
    } else if (isOneOf(name, {"music_on", "music_off"})) {
        tapCodeStep();
        toggleOption(cfg::kOptionsMusic);
        services.setMusicEnabled(option(cfg::kOptionsMusic));
        m_controlsDirty = true;
    } else if (isOneOf(name, {"kids_on", "kids_off"})) {
        // The setting is not flipped here. The PIN-code screen writes it after a matching entry,
        // and onShow() marks the controls dirty when this screen is shown again.
        screenServices().changeLayout("PinCode", "crossfade");
    } else if (isOneOf(name, {"notifications_on", "notifications_off", "notifications_dummy"})) {
        toggleOption(cfg::kOptionsNotifications);
        m_controlsDirty = true;
    } else if (name.find("fullscreen_") != std::string::npos) {
        Device* device = Device::instance();
        if (device != nullptr && device->hasFullscreenSupport()) {
            device->toggleFullscreen(!device->isFullscreen());
            m_controlsDirty = true;
        }
    } else if (isOneOf(name, {"vibration_on", "vibration_off"})) {
        toggleOption(cfg::kOptionsVibration);
        m_controlsDirty = true;
    } else if (name.starts_with("bonus_")) {
        // The push service asks the player and, after a yes, sends the update event itself.
        services.processCommand("setup_remote_notifications",
                                {name == "bonus_on" ? "off" : "on", kOptionsUpdateControls});
    } else if (isOneOf(name, {"ads_off", "ads_on"})) {
        toggleOption(cfg::kAdUserEnabled);
        // Holds the state after the toggle. The event gets its address, so the string has to live
        // until the dispatch returns.
        std::string state = option(cfg::kAdUserEnabled) ? "on" : "off";
        dispatchNamedEvent(kEventChangeOptionsAds, this, &state);
        m_controlsDirty = true;
    }
}

// Turning on waits for the network, so the commit is parked until an answer comes; turning off
// logs out and commits at once.
void LayoutOptions::onToggleRequest(ZCheckButton* button, Commit commit)
{
    if (button == nullptr || commit == nullptr)
        return;
    const std::string network = button->getName();
    if (!isOneOf(network, {"facebook", "twitter", "googleplus"}))
        return;
    OptionsServices& services = OptionsServices::instance();
    if (button->getState() == ZCheckButton::kTurningOn) {
        {
            // The lock covers just the map write and is released before the service is called. A
            // second request for the same network replaces the parked one.
            ZMutexLocker lock(m_socialLock);
            m_pendingSocial[network] = PendingToggle{button, commit};
        }
        // The callback holds the box weakly and never the screen, so it may run after the screen
        // is gone; lock() then gives null and the answer is dropped.
        std::weak_ptr<SocialAnswers> box = m_socialAnswers;
        services.connectSocial(network, [box](const std::string& net, bool failed, const std::string& status) {
            if (std::shared_ptr<SocialAnswers> answers = box.lock())
                answers->post({net, failed, status});
        });
        return;
    }
    services.logOutSocial(network);
    (button->*commit)(true);
    m_controlsDirty = true;
}

void LayoutOptions::takeSocialAnswers()
{
    // Called from update(), so the buttons are changed there and not inside the network's
    // callback, which does no more than post.
    for (const SocialAnswers::Answer& answer : m_socialAnswers->take())
        onSocialResult(answer.network, answer.failed, answer.status);
}

void LayoutOptions::onSocialResult(const std::string& network, bool failed, const std::string& status)
{
    // The cast also accepts derived screens such as the landscape one. With another layout current
    // the toggle stays parked, and onHide() undoes it.
    if (dynamic_cast<LayoutOptions*>(widgetServices().getCurrentLayout()) == nullptr)
        return;
    // Both tests are needed: an answer with failed false and the status "disconnected" still
    // undoes the switch.
    const bool connected = !failed && status != kDisconnected;
    completeSocialToggle(network, connected);
    if (connected) {
        m_controlsDirty = true;
        return;
    }
    // Refused because this computer has no such service: the switch stays off, and the player is
    // told why, as the other absent services do.
    if (!hostSupports(network)) {
        const std::string name = network == "facebook"  ? Localization::translate("OPTIONS_FACEBOOK")
                                 : network == "twitter" ? std::string("Twitter")
                                                        : std::string("Google+");
        const std::string text = ofFormatStringChecked(Localization::translate(kSocialAbsentKey).c_str(), name);
        (void)OptionsServices::instance().showMessageBox(nullptr, 0, text, "DISMISS", "");
    }
}

// False without a device and for an unknown network name.
bool LayoutOptions::hostSupports(const std::string& network)
{
    Device* device = Device::instance();
    if (device == nullptr)
        return false;
    if (network == "facebook")
        return device->hasFacebookSupport();
    if (network == "twitter")
        return device->hasTwitterSupport();
    return network == "googleplus" && device->hasGooglePlusSupport();
}

// The entry leaves the map under the lock, but the commit runs after the lock is released, so
// whatever the button does in reply can take it again. A repeated answer finds no entry and
// changes nothing.
void LayoutOptions::completeSocialToggle(const std::string& network, bool commit)
{
    PendingToggle pending;
    {
        ZMutexLocker lock(m_socialLock);
        auto it = m_pendingSocial.find(network);
        if (it == m_pendingSocial.end())
            return;
        pending = it->second;
        m_pendingSocial.erase(it);
    }
    (pending.button->*pending.commit)(commit);
}

bool LayoutOptions::hasPendingSocial(const std::string& network)
{
    ZMutexLocker lock(m_socialLock);
    return m_pendingSocial.contains(network);
}

void LayoutOptions::returnPendingToggles()
{
    std::map<std::string, PendingToggle> pending;
    {
        ZMutexLocker lock(m_socialLock);
        // The swap empties the map in one step under the lock; the buttons are then undone without
        // holding it.
        pending.swap(m_pendingSocial);
    }
    for (auto& [network, toggle] : pending)
        (toggle.button->*toggle.commit)(false);
}

bool LayoutOptions::processEvent(Event* event)
{
    if (event == nullptr)
        return false;
    if (event->name == kEventRemoteNotificationTokenChanged) {
        const char* text = textParameter(event);
        const std::string answer = text != nullptr ? text : "";
        // Only the beginning of the text counts: "on" with anything after it gives 2, "off" gives
        // 1, and other or missing text gives 0. refreshBonusControls() acts on 2 alone.
        m_pushAnswer = answer.starts_with("on") ? 2 : answer.starts_with("off") ? 1 : 0;
        m_controlsDirty = true;
    } else if (event->name == kOptionsUpdateControls || event->name == kEventFullscreenChanged ||
               event->name == kChangeWindowMode) {
        m_controlsDirty = true;
    }
    return false;
}
