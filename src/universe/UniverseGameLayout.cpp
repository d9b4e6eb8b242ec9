/*
 * Fills a game page from one universe entry each time the page is shown and makes its buttons
 * pulse while it is up. onShow() takes the queued messages, resolves them to an entry key, copies
 * that entry from the manager and spreads it over named child widgets. Which set of description,
 * screenshot and platform widgets is used depends on the number of buttons. update() later reads
 * the stored entry and platform widget to time the pulses, and onHide() drops the running effects
 * and the held pictures.
 */
#include "universe/UniverseGameLayout.h"

#include "animation/EffectorChain.h"
#include "animation/ValueActions.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/events/MessageQueue.h"
#include "core/time/Clock.h"
#include "play/groups/PanelEffectors.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/ZImage.h"
#include "screens/ScreenServices.h"
#include "universe/UniverseManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

namespace {

constexpr int kTwoColumnsFrom = 6;
constexpr unsigned kPlatformSlots = 10;

std::string takeMessage(const char* name)
{
    return screenServices().messageQueue().takeMessage(name);
}

std::string numbered(const char* format, unsigned long n)
{
    char name[48];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

void setShownIf(Widget* widget, bool shown)
{
    if (widget != nullptr)
        widget->setVisible(shown);
}

// One press-like bump of the button after the delay.
EffectorChain* pulseOf(Widget* button, ZTime delay)
{
    auto* chain = new EffectorChain();
    chain->setDelay(delay);
    const ZTime step = ZTime::fromSeconds(0.1);
    // The scale goes up to 1.1 and back twice in steps of 0.1 seconds; the last step ends at 1.0,
    // so the button is left at its normal size.
    chain->add(panelfx::buttonScale(button, 1.0f, 1.1f, step), true);
    chain->add(panelfx::buttonScale(button, 1.1f, 1.0f, step), true);
    chain->add(panelfx::buttonScale(button, 1.0f, 1.1f, step), true);
    chain->add(panelfx::buttonScale(button, 1.1f, 1.0f, step), true);
    return chain;
}

} // namespace

// Counting from construction puts the first pulse more than five seconds after the page object is
// made.
UniverseGameLayout::UniverseGameLayout() : m_lastPulse(Clock::nowMillis())
{
}

UniverseGameLayout::~UniverseGameLayout() = default;

std::string UniverseGameLayout::keyOfBannerId(const std::string& bannerId)
{
    // The search ignores case and accepts the word anywhere in the id, so "Top_VimbleSkarn_2"
    // gives "uni_game3". The first matching word in the table decides.
    std::string lower = bannerId;
    // The character goes through unsigned char because std::tolower is undefined for negative
    // values other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const std::pair<const char*, const char*> kWords[] = {
        {"vimbleyorn", "uni_game1"},   {"vimblenokket", "uni_game2"},  {"vimbleskarn", "uni_game3"},
        {"vimblethrund", "uni_game4"}, {"vimblemossets", "uni_game5"},
    };
    for (const auto& [word, key] : kWords) {
        if (lower.find(word) != std::string::npos)
            return key;
    }
    return std::string();
}

void UniverseGameLayout::onShow()
{
    Layout::onShow();
    fill();
}

void UniverseGameLayout::onHide()
{
    // Effects that point at the page's buttons are dropped before the layout hides; the picture
    // references go last.
    m_effectors.clear();
    Layout::onHide();
    m_images.releaseAll();
}

void UniverseGameLayout::fill()
{
    // "game_id" is the key unless a banner id maps to one of the known games. A banner id that
    // maps to nothing opens its URL instead, and the page is still filled from "game_id".
    std::string key = takeMessage("game_id");
    const std::string bannerId = takeMessage("baner_id");
    if (!bannerId.empty()) {
        const std::string url = takeMessage("baner_url");
        const std::string mapped = keyOfBannerId(bannerId);
        if (!mapped.empty())
            key = mapped;
        else if (Device* device = Device::instance(); device != nullptr && !url.empty())
            device->openUrl(url);
    }
    UniverseManager* manager = UniverseManager::current();
    // Without a manager the page works on a blank entry, so the code below needs no separate case
    // for it.
    m_entry = manager != nullptr ? manager->getBanner(key) : UniverseBanner();
    std::string id = m_entry.id;
    // Listeners receive the address of a local string, valid only until this function returns.
    dispatchNamedEvent(kEventOpenGameUniverse, nullptr, &id);

    // The setImage() calls of this function must stay between beginRefill() and endRefill(); that
    // keeps a picture used before and after the refill referenced throughout.
    m_images.beginRefill();
    m_images.setImage(this, "logo_up", m_entry.game_img);
    m_images.setImage(this, "logo_bottom", m_entry.game_img2);

    Widget* desc1 = findChild("desc_1col", true);
    Widget* desc2 = findChild("desc_2col", true);
    Widget* shots1 = findChild("screenshots_1col", true);
    Widget* shots2 = findChild("screenshots_2col", true);
    Widget* platforms1 = findChild("platforms_1col", true);
    Widget* platforms2 = findChild("platforms_2col", true);
    // The count includes the main store button: a main button and five platform buttons make six
    // and select two columns, provided the layout has "platforms_2col".
    const bool twoColumns = platforms2 != nullptr && m_entry.buttons.size() >= kTwoColumnsFrom;
    for (Widget* widget : {desc2, shots2, platforms2})
        setShownIf(widget, twoColumns);
    for (Widget* widget : {desc1, shots1, platforms1})
        setShownIf(widget, !twoColumns);
    Widget* desc = twoColumns ? desc2 : desc1;
    Widget* shots = twoColumns ? shots2 : shots1;
    m_platforms = twoColumns ? platforms2 : platforms1;

    const bool hasMain = findChild("mainbut", true) != nullptr;
    if (hasMain) {
        const auto main = std::find_if(m_entry.buttons.begin(), m_entry.buttons.end(),
                                       [](const UniverseButton& button) { return button.type == 2; });
        auto* button = dynamic_cast<ZButton*>(findChild(numbered("but_main_%lu", 1), true));
        if (main != m_entry.buttons.end() && button != nullptr) {
            // The old command goes first, and the new one is set only after the sizes are settled.
            button->clearCommands();
            if (auto* image = dynamic_cast<ZImage*>(findChild("but_img_main_1", true))) {
                image->clearTexture();
                m_images.setImage(this, "but_img_main_1", main->img_uri2);
                // Sizes are fitted from the inside out: the picture first, then the button around
                // it, then what encloses the button.
                image->fitToChildren();
            }
            button->fitToChildren();
            button->fitToChildrenUpwards();
            button->setCommands("url", main->click_uri, "");
        }
    }

    // A layout without the chosen description column is searched from the page itself, so
    // setLabel() never gets a null container.
    Widget* descRoot = desc != nullptr ? desc : this;
    m_images.setImage(descRoot, "icon", m_entry.icon);
    setLabel("desc1", m_entry.desc1, descRoot);
    setLabel("desc2", m_entry.desc2, descRoot);
    setLabel("desc3", m_entry.desc3, descRoot);
    setLabel("desc4", m_entry.desc4, descRoot);

    // Both column sets: a page shown again may switch between them.
    std::vector<Widget*> slots;
    for (Widget* widget : {platforms1, platforms2}) {
        if (widget != nullptr)
            slots.push_back(widget);
    }
    if (slots.empty())
        slots.push_back(this);
    for (Widget* root : slots) {
        // Ten slots are emptied, not just those about to be filled: an entry with three buttons
        // shown after one with eight would otherwise keep old pictures and links in slots 4 to 8.
        for (unsigned i = 1; i <= kPlatformSlots; ++i) {
            if (auto* image = dynamic_cast<ZImage*>(root->findChild(numbered("pl%lu", i), true)))
                image->clearTexture();
            if (auto* button = dynamic_cast<ZButton*>(root->findChild(numbered("bpl%lu", i), true)))
                button->clearCommands();
        }
    }
    // Screenshot numbers follow the position in the entry, so an empty reference uses up its
    // number and leaves that widget untouched.
    unsigned long k = 1;
    for (const UniverseImageRef& screenshot : m_entry.scr)
        m_images.setImage(shots != nullptr ? shots : this, numbered("screenshot%lu", k++), screenshot);

    if (m_platforms != nullptr) {
        // The slot number advances only for buttons placed here. With the main button in the
        // middle of three, the other two go to slots 1 and 2 without a gap. In a layout lacking
        // "mainbut", a type 2 button takes a platform slot like the rest.
        unsigned long f = 1;
        for (const UniverseButton& button : m_entry.buttons) {
            if (hasMain && button.type == 2)
                continue;
            m_images.setImage(m_platforms, numbered("pl%lu", f), button.img_uri2);
            if (auto* target = dynamic_cast<ZButton*>(m_platforms->findChild(numbered("bpl%lu", f), true))) {
                target->setCommands("url", button.click_uri, "");
                target->addCommand("send_univers_banner_stat", button.id, "");
            }
            ++f;
        }
        // The columns are fitted after the loop because their size depends on the pictures just
        // set.
        for (const char* side : {"left_platforms", "right_platforms"}) {
            if (Widget* column = m_platforms->findChild(side, true))
                column->fitToChildren();
        }
    }
    m_images.endRefill();
}

void UniverseGameLayout::setLabel(const std::string& name, const std::string& text, Widget* container)
{
    if (auto* label = dynamic_cast<Label*>(container->findChild(name, true)))
        label->setText(false, text);
}

std::vector<std::string> UniverseGameLayout::pulseOrder(std::size_t count, bool twoColumns)
{
    std::vector<std::string> order;
    // Odd slots form the left column and even ones the right: seven buttons pulse as 1, 3, 5, 7,
    // 2, 4, 6. Below six buttons the order is simply 1, 2, 3 and so on, even when two columns are
    // asked for.
    if (twoColumns && count >= kTwoColumnsFrom) {
        // The left column first, then the right one.
        for (std::size_t a = 1; a <= count; a += 2)
            order.push_back(numbered("bpl%lu", a));
        for (std::size_t a = 2; a <= count; a += 2)
            order.push_back(numbered("bpl%lu", a));
    } else {
        for (std::size_t a = 1; a <= count; ++a)
            order.push_back(numbered("bpl%lu", a));
    }
    return order;
}

void UniverseGameLayout::update(const ZTime& dt)
{
    Layout::update(dt);
    pulse();
    m_effectors.update(dt);
}

void UniverseGameLayout::pulse()
{
    // Until fill() has found a platform widget with children nothing pulses, the main button
    // included.
    if (m_platforms == nullptr || m_platforms->getChildren().empty())
        return;
    const std::int64_t now = Clock::nowMillis();
    if (now - m_lastPulse <= kPulsePeriodMs)
        return;
    m_lastPulse = now;
    int m = 0;
    if (Widget* main = findChild("but_main_1", true)) {
        m = 1;
        m_effectors.add(pulseOf(main, ZTime::fromSeconds(0.1)), true);
    }
    // This only says that the layout has a second column set; whether the entry is long enough to
    // use it is decided by the count, in pulseOrder() and in the shift below.
    const bool twoColumns = findChild("platforms_2col", true) != nullptr;
    const std::vector<std::string> order = pulseOrder(m_entry.buttons.size(), twoColumns);
    // In one column the main button pulses at 0.1 seconds and the platform buttons follow from
    // 0.2; without a main button they start at 0.1. In two columns the platform buttons start at
    // 0.1 together with the main one.
    const int shift = twoColumns && order.size() >= kTwoColumnsFrom ? 0 : m;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (Widget* button = findChild(order[i], true))
            m_effectors.add(pulseOf(button, ZTime::fromSeconds(0.1 * static_cast<double>(i + 1 + shift))), true);
    }
}
