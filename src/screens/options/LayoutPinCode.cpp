/*
 * Collects four tapped digits and, by mode, sets, confirms or checks the code of kids-safe mode.
 * onShow() picks the mode from the configuration, onButtonClicked() fills the slots from the
 * highest index down, and the fourth digit calls evaluate(). That method starts one of two timers,
 * and update() later switches the mode or goes back when the timer runs out. m_expected carries
 * the code to match from one entry to the next, while setMode() clears m_entered.
 */
#include "screens/options/LayoutPinCode.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "game/GameFlow.h"
#include "render/widgets/ZButton.h"
#include "screens/ScreenServices.h"
#include "screens/options/CheatManager.h"
#include "screens/options/OptionsServices.h"

#include <charconv>

namespace {

constexpr char kDigitPrefix[] = "element_";
constexpr char kPlacePrefix[] = "place";
constexpr char kElementNameProperty[] = "elementName";
constexpr char kKidsModeChange[] = "kids_mode_change";

bool kidsSafe()
{
    const Config* store = Application::currentConfig();
    return store != nullptr && store->getBool(cfg::kOptionsKidsSafe);
}

// The digit of a button named "element_" and one decimal digit; none for any other name.
std::optional<std::int32_t> digitOf(const std::string& name)
{
    // The sizeof includes the terminating zero, so it equals the prefix plus one character:
    // "element_7" has 9 characters and passes, "element_10" has 10 and does not.
    if (!name.starts_with(kDigitPrefix) || name.size() != sizeof kDigitPrefix)
        return std::nullopt;
    const char c = name.back();
    if (c < '0' || c > '9')
        return std::nullopt;
    return c - '0';
}

} // namespace

// Entering 1, 2, 3, 4 fills index 3 first and leaves {4, 3, 2, 1}, which gives 4 + 30 + 200 + 1000
// = 1234.
long LayoutPinCode::codeOf(const Digits& digits)
{
    long code = 0;
    long weight = 1;
    for (std::size_t i = 0; i < digits.size() && i < kPlaces; ++i, weight *= 10)
        code += digits[i] * weight;
    return code;
}

// Yields four places even for a small number, so leading zeros survive storage: the entry 0, 0, 4,
// 2 is stored as 42 and comes back as {2, 4, 0, 0}, equal to what the player taps.
LayoutPinCode::Digits LayoutPinCode::digitsOf(long code)
{
    Digits digits;
    long rest = code;
    for (int i = 0; i < kPlaces; ++i, rest /= 10)
        digits.push_back(static_cast<std::int32_t>(rest % 10));
    return digits;
}

void LayoutPinCode::onShow()
{
    Layout::onShow();
    setButtonDelegate(this, false);
    m_entered.clear();
    m_expected.clear();
    // kidsSafe() is true only with a configuration present, so the pointer can be used without
    // another check.
    if (kidsSafe())
        m_expected = digitsOf(Application::currentConfig()->getLong(cfg::kOptionsPinCode));
    m_entered.assign(kPlaces, -1);
    // Done once for the screen's life; a second pass would add another picture to the buttons.
    if (!m_buttonsPrepared) {
        prepareButtons();
        m_buttonsPrepared = true;
    }
    setMode(kidsSafe() ? kCheck : kSet);
    // A pause left running from an earlier visit must not switch the mode or close the screen now.
    m_modeTimer = ZTime();
    m_closeTimer = ZTime();
}

void LayoutPinCode::prepareButtons()
{
    OptionsServices& services = OptionsServices::instance();
    for (std::size_t digit = 0; digit < kDigitElements.size(); ++digit) {
        auto* button = dynamic_cast<ZButton*>(findChild(kDigitPrefix + std::to_string(digit), true));
        if (button == nullptr)
            continue;
        const char* element = kDigitElements[digit];
        if (std::unique_ptr<Widget> picture = services.createElementPicture(element)) {
            const ofRectangle size = picture->getRect();
            button->addOwnedChild(std::move(picture), 0);
            button->setSize(size);
        }
        button->setDelegate(this);
        button->setProperty(kElementNameProperty, element);
    }
}

// Besides the title, this begins a fresh entry: the slots are emptied, the digits go back to -1
// and the index returns to 3. m_expected is kept for the comparison to come.
void LayoutPinCode::setMode(std::int32_t mode)
{
    m_mode = mode;
    for (std::int32_t title = kCheck; title <= kConfirm; ++title)
        if (Widget* widget = findChild("title_" + std::to_string(title), true))
            widget->setVisible(title == mode);
    OptionsServices& services = OptionsServices::instance();
    for (int place = 0; place < kPlaces; ++place)
        if (Widget* slot = findChild(kPlacePrefix + std::to_string(place), true))
            (void)services.setSlotElement(slot, nullptr);
    m_entered.assign(kPlaces, -1);
    m_slotIndex = kPlaces - 1;
}

void LayoutPinCode::update(const ZTime& dt)
{
    Layout::update(dt);
    // A zero time means the timer is idle. It is reset to zero before the action runs, so the
    // action happens once for each pause.
    if (m_modeTimer != ZTime()) {
        m_modeTimer -= dt;
        if (m_modeTimer <= ZTime()) {
            m_modeTimer = ZTime();
            setMode(m_nextMode);
        }
    }
    if (m_closeTimer != ZTime()) {
        m_closeTimer -= dt;
        if (m_closeTimer <= ZTime()) {
            m_closeTimer = ZTime();
            screenServices().changeLayout("back", "");
        }
    }
}

void LayoutPinCode::onButtonClicked(ZButton* button)
{
    if (button == nullptr)
        return;
    const std::optional<std::int32_t> digit = digitOf(button->getName());
    // After the fourth digit the index is -1, so taps during the pause are ignored until setMode()
    // resets it.
    if (!digit || m_slotIndex < 0 || m_slotIndex >= kPlaces)
        return;
    Widget* slot = findChild(kPlacePrefix + std::to_string(m_slotIndex), true);
    if (slot == nullptr)
        return;
    OptionsServices& services = OptionsServices::instance();
    // The digit counts only once the slot has taken its picture, which keeps the entry and the
    // slots in step.
    if (!services.setSlotElement(slot, services.createElementPicture(button->getString(kElementNameProperty, ""))))
        return;
    m_entered[static_cast<std::size_t>(m_slotIndex)] = *digit;
    --m_slotIndex;
    if (m_slotIndex < 0)
        evaluate();
}

void LayoutPinCode::evaluate()
{
    OptionsServices& services = OptionsServices::instance();
    Config* store = Application::currentConfig();
    const ZTime pause = ZTime::fromMilliseconds(kPauseMs);
    switch (m_mode) {
    case kConfirm:
        // Both lists hold the last digit first, so they compare directly.
        if (m_entered == m_expected) {
            if (store != nullptr) {
                store->setUInt(cfg::kOptionsKidsSafe, 1);
                store->setLong(cfg::kOptionsPinCode, codeOf(m_entered));
            }
            m_closeTimer = pause;
            std::int32_t on = 1;
            dispatchNamedEvent(kEventKidsSafeToggle, this, &on);
            services.playSound("children_mode_on");
            announceKidsSafe();
        } else {
            // The first entry is the code, the confirmation the key.
            if (CheatManager* cheats = services.getCheatManager())
                cheats->check(m_expected, m_entered);
            m_modeTimer = pause;
            m_nextMode = kSet;
            services.playSound("no");
        }
        break;
    case kSet:
        // Copied now because setMode(), called when the pause ends, clears the entry.
        m_expected = m_entered;
        m_modeTimer = pause;
        m_nextMode = kConfirm;
        break;
    case kCheck:
        if (m_entered == m_expected) {
            if (store != nullptr)
                store->setUInt(cfg::kOptionsKidsSafe, 0);
            m_closeTimer = pause;
            // Switching off carries no parameter.
            dispatchNamedEvent(kEventKidsSafeToggle, this);
            announceKidsSafe();
        } else {
            services.showMessageBox(nullptr, 0, "PINCODE_WRONG_CODE", "DISMISS", "");
            services.playSound("no");
            // Checking starts again after the pause with the same expected code, and the number of
            // tries is not counted here.
            m_modeTimer = pause;
            m_nextMode = kCheck;
        }
        break;
    default:
        break;
    }
}

// Call it after the setting is written: the event's value is read back from the configuration, 1
// for on and 0 for off, and is 0 without a configuration.
void LayoutPinCode::announceKidsSafe()
{
    if (GameFlow* flow = OptionsServices::instance().getGameFlow())
        flow->applyKidsSafe();
    std::int32_t on = kidsSafe() ? 1 : 0;
    dispatchNamedEvent(kKidsModeChange, this, &on);
}
