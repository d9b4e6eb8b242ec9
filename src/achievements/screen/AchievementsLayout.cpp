/*
 * Fills the achievement list from the manager and runs the box of one achievement with its
 * sharing. refresh gives each entry named "a" plus id its texts and icon and makes the screen its
 * button delegate, so a tap arrives in onButtonClicked. That stores the id and sets up one kept
 * box, whose dialogShown and dialogClosed calls look the achievement up again by this id. Images
 * are taken and released by path through ScreenServices, so m_pictures and m_boxPicture must hold
 * the paths currently in use.
 */
#include "achievements/screen/AchievementsLayout.h"

#include "achievements/Achievement.h"
#include "achievements/AchievementsMng.h"
#include "achievements/screen/SocialSelector.h"
#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/device/Device.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/localization/Localization.h"
#include "core/text/NumberUtils.h"
#include "core/text/OfUtils.h"
#include "online/ShareInfo.h"
#include "online/SocialShareHelper.h"
#include "online/UrlTable.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/ZImage.h"
#include "screens/ScreenServices.h"
#include "screens/ZMessageBox.h"
#include "screens/options/OptionsServices.h"

namespace {

constexpr char kGameCenterAppeared[] = "game_center_appeared";
// The printed progress is cut at this many bytes.
constexpr std::size_t kMaxProgressText = 1023;

bool hasGameService()
{
    Device* device = Device::instance();
    return device != nullptr && device->getSocialNetwork() != nullptr;
}

// Asked at the tap and again when the box shows, so the offer follows the state at that moment.
bool sharingReady()
{
    Device* device = Device::instance();
    return device != nullptr && device->isAchievementSharingReady();
}

// The true given to setText marks the text as a key, while the finished progress text goes in with
// false. A root without such a label is passed over.
void setKeyText(Widget* root, const std::string& name, const std::string& key, bool recursive)
{
    if (auto* label = childAs<Label>(root, name, recursive))
        label->setText(true, key);
}

// Dispatches "play" without parameters to the named handler. The result is dropped, so the rest of
// the box is set up whether or not a handler answered.
void playOn(const std::string& handler)
{
    (void)CommandHandlerRegistry::instance().dispatch(CommandBinding("play", {}, handler));
}

} // namespace

AchievementsLayout::AchievementsLayout() = default;

// The box may still hang in a parent when the screen goes, so it is taken out before the
// unique_ptr deletes it; otherwise the parent would be left with a dangling pointer.
AchievementsLayout::~AchievementsLayout()
{
    if (m_box)
        m_box->removeFromParent();
}

AchievementsMng* AchievementsLayout::manager() const
{
    return OptionsServices::instance().achievements();
}

// Looked up by id at each call instead of keeping a pointer: the manager owns the achievements,
// and a pointer kept from the tap to the close could outlive its object. Null without a manager or
// for an id it no longer knows.
Achievement* AchievementsLayout::boxAchievement() const
{
    AchievementsMng* achievements = manager();
    return achievements != nullptr ? achievements->find(m_boxAchievement) : nullptr;
}

// The printf format leaves the double braces as they are: colour 0xFFFFFFFF with 3 unlocked gives
// "{{color=ffffffff}}3{{/color}}".
std::string AchievementsLayout::countText(std::uint32_t color, unsigned long unlocked)
{
    return ofFormatString("{{color=%08lx}}%lu{{/color}}", static_cast<unsigned long>(color), unlocked);
}

// For example "a/medal.png" becomes "a/2x/medal.png", and "medal.png", which has no slash, becomes
// "2x/medal.png".
std::string AchievementsLayout::boxPicture(const std::string& image, bool doubleSize)
{
    if (!doubleSize)
        return image;
    const std::size_t slash = image.rfind('/');
    const std::size_t at = slash == std::string::npos ? 0 : slash + 1;
    return image.substr(0, at) + "2x/" + image.substr(at);
}

void AchievementsLayout::onShow()
{
    Layout::onShow();
    // Read before refresh, which writes this colour into the progress text.
    if (const auto* label = childAs<Label>(this, "achi_percent"))
        m_labelColor = label->getTextColor();
    ScreenServices& services = screenServices();
    // Paths still held from an earlier show are given back and forgotten here, so that refresh
    // does not find them in the map and release them a second time.
    for (const auto& [id, path] : m_pictures)
        services.releaseImage(path);
    m_pictures.clear();
    refresh();
    listen(kGameCenterAppeared);
}

// Listening stops first, so a hidden screen no longer reacts to the service appearing. The map is
// emptied along with the releases, so the next onShow has nothing to give back twice.
void AchievementsLayout::onHide()
{
    unlistenAll();
    Layout::onHide();
    ScreenServices& services = screenServices();
    for (const auto& [id, path] : m_pictures)
        services.releaseImage(path);
    m_pictures.clear();
}

// May run again while the screen is shown, as after a reset: each entry swaps its held image for
// the current one, so an id never holds more than one path.
void AchievementsLayout::refresh()
{
    AchievementsMng* achievements = manager();
    unsigned long unlocked = 0;
    unsigned long total = 0;
    bool anyUnlocked = false;
    ScreenServices& services = screenServices();
    if (achievements != nullptr) {
        for (const auto& [id, achievement] : achievements->achievements()) {
            // Taken before the entry is looked up, so a done achievement without an entry still
            // brings up the reset button.
            anyUnlocked = anyUnlocked || achievement->done;
            // The count is of the entries the player can see: the ones that follow each
            // entry into a main game have none and count neither way.
            Widget* entry = findChild("a" + id, true);
            if (entry == nullptr)
                continue;
            ++total;
            if (achievement->done)
                ++unlocked;
            if (auto* button = dynamic_cast<ZButton*>(entry))
                button->setDelegate(this);
            setKeyText(entry, "atext_name", achievement->name, false);
            setKeyText(entry, "atext", achievement->desc, false);
            auto* icon = dynamic_cast<ZImage*>(entry->findChild("icon", false));
            if (icon == nullptr)
                continue;
            // The icon can change between two calls, from the lock to the medal or back, so the
            // path stored under the id is released and not the one about to be taken.
            if (const auto cached = m_pictures.find(id); cached != m_pictures.end())
                services.releaseImage(cached->second);
            const std::string& path = achievement->icon();
            m_pictures[id] = path;
            icon->setTexture(services.getImage(path));
        }
    }
    // The format gets the coloured count first and the plain total second; with 12 visible entries
    // of which 3 are done, these are 3 and 12.
    if (auto* label = childAs<Label>(this, "achi_percent")) {
        const std::string format = Localization::translate(kProgressKey);
        std::string text =
            ofFormatStringChecked(format.c_str(), countText(m_labelColor, unlocked), uintToString(total));
        if (text.size() > kMaxProgressText)
            text.resize(kMaxProgressText);
        label->setText(false, text);
    }
    setShown(findChild("reset", false), anyUnlocked);
    setShown(findChild("game_center", true), hasGameService());
}

// "reset" asks its question only when it comes with a parameter, but is consumed either way; the
// answer arrives in dialogClosed under tag 0. "goto_game_center" sends its event and still returns
// false, as an unknown command does.
bool AchievementsLayout::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    if (command == "reset") {
        if (!params.empty())
            (void)OptionsServices::instance().showMessageBox(this, 0, "RESET_ACHIEVEMENTS", "MESSAGEBOX_YES",
                                                             "MESSAGEBOX_NO");
        return true;
    }
    if (command == "goto_game_center")
        dispatchNamedEvent(kEventGamecenterOpen, this);
    return false;
}

// The service may appear after the screen was shown, so the button's visibility is worked out
// again from the device, not from the event.
bool AchievementsLayout::processEvent(Event* event)
{
    if (event == nullptr || event->name != kGameCenterAppeared)
        return false;
    setShown(findChild("game_center", true), hasGameService());
    return true;
}

void AchievementsLayout::onButtonClicked(ZButton* button)
{
    AchievementsMng* achievements = manager();
    // An empty name has to be refused here, because substr(1) on an empty string throws.
    if (button == nullptr || achievements == nullptr || button->getName().empty())
        return;
    // Undoes the "a" that refresh puts before the id: the entry "a17" stands for the achievement
    // "17".
    const std::string id = button->getName().substr(1);
    const Achievement* achievement = achievements->find(id);
    if (achievement == nullptr)
        return;
    // Built at the first tap and reused for later ones, so the template is loaded once for the
    // life of the screen.
    if (!m_box) {
        m_box = std::make_unique<ZMessageBox>(kBoxTemplate);
        m_box->loadPendingXml();
    }
    // Set before the box is set up, since dialogShown and dialogClosed find their achievement
    // through it.
    m_boxAchievement = id;
    if (sharingReady() && achievement->done)
        OptionsServices::instance().setupKeptMessageBox(*m_box, this, kAchievementTag, "", "MESSAGEBOX_YES",
                                                        "MESSAGEBOX_NO");
    else
        OptionsServices::instance().setupKeptMessageBox(*m_box, this, kAchievementTag,
                                                        achievement->done ? "" : kLockedKey, "DISMISS", "");
}

// Has the last word on the buttons. The tap chose them without looking at the toggles; here a box
// whose selector lists none falls back to the single "DISMISS". The list is filled by the
// selector's onShow, so that has to run before this call for sharing to be offered.
void AchievementsLayout::dialogShown(Dialog* dialog, unsigned tag)
{
    auto* box = dynamic_cast<ZMessageBox*>(dialog);
    const Achievement* achievement = tag == kAchievementTag ? boxAchievement() : nullptr;
    if (box == nullptr || achievement == nullptr)
        return;
    auto* selector = dynamic_cast<SocialSelector*>(box->findChild("sharing", true));
    const bool offered = sharingReady() && achievement->done && selector != nullptr && !selector->getChecks().empty();
    if (offered) {
        playOn("move_back");
        selector->setVisible(true);
        box->setButtonMode(2);
        box->setText(ZMessageBox::kLeftText, "MESSAGEBOX_YES");
        box->setText(ZMessageBox::kRightText, "MESSAGEBOX_NO");
    } else {
        playOn("move_icon");
        setShown(box->findChild("sharing", false), false);
        box->setButtonMode(1);
        box->setText(ZMessageBox::kMiddleText, "DISMISS");
    }
    // A locked one shows the list's lock, not the medal it has yet to earn.
    m_boxPicture = achievement->done ? boxPicture(achievement->image, !box->getProperty("use_2x").empty())
                                     : std::string(Achievement::kLockedIcon);
    // The texture is requested by the path just stored in m_boxPicture, so that dialogClosed
    // releases exactly this one even if the achievement changes meanwhile.
    if (auto* icon = childAs<ZImage>(box, "icon"))
        icon->setTexture(screenServices().getImage(m_boxPicture));
    setKeyText(box, "caption", achievement->name, true);
    setKeyText(box, "desc", achievement->desc, true);
}

void AchievementsLayout::dialogClosed(Dialog* dialog, unsigned tag)
{
    auto* box = dynamic_cast<ZMessageBox*>(dialog);
    if (box == nullptr)
        return;
    if (tag == kAchievementTag) {
        // The icon lets go of the texture before the image behind it is released.
        if (auto* icon = childAs<ZImage>(box, "icon"))
            icon->setTexture(nullptr);
        // The exchange empties the stored path together with the release, so a second close
        // releases nothing.
        if (!m_boxPicture.empty())
            screenServices().releaseImage(std::exchange(m_boxPicture, std::string()));
        const Achievement* achievement = boxAchievement();
        auto* selector = dynamic_cast<SocialSelector*>(box->findChild("sharing", true));
        // Only the left button, "MESSAGEBOX_YES", leads to sharing; other results end here with
        // the picture already given back.
        if (achievement == nullptr || box->getResult() != ZMessageBox::kLeft || selector == nullptr)
            return;
        std::vector<std::string> networks;
        selector->getSelected(networks);
        share(*achievement, networks);
        return;
    }
    // Tag 0 is the reset question. The reset comes before refresh, so the entries are rebuilt from
    // the cleared states before the screen goes back.
    if (tag == 0 && box->getResult() == ZMessageBox::kLeft) {
        if (AchievementsMng* achievements = manager())
            achievements->resetAll();
        refresh();
        screenServices().changeLayout("back", "crossfade");
    }
}

// Makes one post per chosen network: "twitter" and "googleplus" get a short text alone, the others
// a text with a picture and a link.
void AchievementsLayout::share(const Achievement& achievement, const std::vector<std::string>& networks) const
{
    Localization* localization = Localization::instance();
    const std::string name = Localization::translate(achievement.name);
    Device* device = Device::instance();
    for (const std::string& network : networks) {
        const bool shortText = network == "twitter" || network == "googleplus";
        const std::string key = shortText ? "SOCIAL_ACHIEVEMENT_TWITTER_TEMPLATE" : "SOCIAL_ACHIEVEMENT_TEMPLATE";
        // Without a localization the key itself serves as the format.
        const std::string format = localization != nullptr ? localization->getRandomText(key) : key;
        const std::string text = ofFormatStringChecked(format.c_str(), name);
        if (shortText) {
            SocialShareHelper::instance().perform(ShareInfo(network, text));
            continue;
        }
        const std::string game =
            device != nullptr ? device->getShortGameID() + device->getShortGameVariant() : std::string();
        // Host "h", game "abc" with variant "hd" and openfeintid "42" give
        // "h/abchd/achievements/42.png".
        const std::string picture = ofFormatString("%s/%s/achievements/%s.png", UrlTable::bannerHost().c_str(),
                                                   game.c_str(), achievement.openfeintid.c_str());
        const std::string link = network == "facebook" ? buildSharePostUrl() : UrlTable::productWebPage();
        SocialShareHelper::instance().perform(ShareInfo(network, text, picture, link));
    }
}
