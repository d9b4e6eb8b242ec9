/*
 * Runs a page that lists the opened elements of the unlocked games and shows details of the chosen
 * one, which can be shared. onShow hands the list its names and picks a random element,
 * elementTouchUp changes the choice, and both end in showElementInfo. m_currentName is the state
 * the rest depends on: while it is empty, clicks and sharing do nothing. Sharing runs from a click
 * through openShareBox and boxShown to boxClosed, then shareChecked and shareTo, so the name has
 * to last until the box closes.
 */
#include "play/encyclopedia/LayoutEncyclopedia.h"

#include "core/app/Application.h"
#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/localization/Localization.h"
#include "core/localization/QuoteManager.h"
#include "core/text/OfUtils.h"
#include "game/GameFlow.h"
#include "online/SocialShareHelper.h"
#include "online/UrlTable.h"
#include "play/alphabet/AlphabetWidget.h"
#include "play/alphabet/LayoutAlphabetView.h"
#include "play/groups/GroupImage.h"
#include "play/pictures/ElementImage.h"
#include "render/widgets/Label.h"
#include "render/widgets/WidgetServices.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/containers/ScrollView.h"
#include "screens/PaneControllerWidget.h"
#include "screens/ZMessageBox.h"

namespace {

// The share box's toggles and the network each one stands for, in posting order.
struct Toggle {
    // Name of the toggle widget inside the share box.
    const char* button;
    // Passed to the social helper, and also the name of the property shareTo looks up for a
    // message.
    const char* network;
};
constexpr Toggle kToggles[] = {{"facebook_button", "facebook"},
                               {"twitter_button", "twitter"},
                               {"googleplus_button", "googleplus"},
                               {"winshare_button", "ms_share"}};

// False when the application or its config is missing, so the share buttons are not hidden merely
// for lack of a config.
bool configFlag(const char* key)
{
    const Application* application = Application::instance();
    const Config* config = application != nullptr ? application->getConfig() : nullptr;
    return config != nullptr && config->getBool(key);
}

// Takes null because findButton returns null for a button the layout lacks.
void showButton(ZButton* button, bool visible)
{
    if (button != nullptr)
        button->setVisible(visible);
}

} // namespace

// Joins the opened elements of the unlocked games; a name opened in several of them appears once.
std::set<std::string> listEncyclopediaElements(const GameFlow& flow)
{
    std::set<std::string> names;
    for (const std::string& gameName : flow.getGamePackages().getGameNames()) {
        const Game* game = flow.getGame(gameName);
        if (game == nullptr || !game->isUnlocked())
            continue;
        for (const auto& [name, record] : game->getOpenedElements())
            names.insert(name);
    }
    return names;
}

// The list's names, with the first record met for each name (the right side needs the group
// of elements that the current game does not have).
class LayoutEncyclopedia::Names final : public ElementNameSource {
public:
    // Refills the records as a side effect, so findRecord answers from the latest listing.
    // findElement keeps its default, which leaves the list's pictures to the current game's record
    // or the bare name.
    std::set<std::string> getElementNames() override
    {
        records.clear();
        const GameFlow* flow = widgetServices().getGameFlow();
        if (flow == nullptr)
            return {};
        for (const std::string& gameName : flow->getGamePackages().getGameNames()) {
            const Game* game = flow->getGame(gameName);
            if (game == nullptr || !game->isUnlocked())
                continue;
            // emplace does not overwrite, so for a name opened in two games the one earlier in
            // getGameNames supplies the record.
            for (const auto& [name, record] : game->getOpenedElements())
                records.emplace(name, record);
        }
        std::set<std::string> names;
        // The map is already sorted, so the end is the right hint for every insertion.
        for (const auto& [name, record] : records)
            names.insert(names.end(), name);
        return names;
    }

    // The pointers are not owned here; they refer to records obtained from the games.
    std::map<std::string, const Game::ElementInfo*> records;
};

// Passes the share box's events on to the page. It holds a plain reference, which is valid because
// the page owns this object.
class LayoutEncyclopedia::ShareBoxDelegate : public DialogDelegate {
public:
    explicit ShareBoxDelegate(LayoutEncyclopedia& page) : m_page(page) { }
    void dialogShown(Dialog*, unsigned) override { m_page.boxShown(); }
    void dialogClosed(Dialog*, unsigned) override { m_page.boxClosed(); }

private:
    LayoutEncyclopedia& m_page;
};

// The box is loaded once and reused for later shares, which is why boxClosed has to empty what
// boxShown put in.
LayoutEncyclopedia::LayoutEncyclopedia()
    : m_shareBox(std::make_unique<ZMessageBox>(kShareBoxFile)),
      m_names(std::make_unique<Names>()),
      m_boxDelegate(std::make_unique<ShareBoxDelegate>(*this))
{
    m_shareBox->loadPendingXml();
}

LayoutEncyclopedia::~LayoutEncyclopedia()
{
    // The box may still sit in the page's queue or tree; the queue goes first.
    getDialogManager().closeAll(true);
    m_shareBox->removeFromParent();
}

void LayoutEncyclopedia::onShow()
{
    Layout::onShow();
    // Reset first, so that a failed lookup below does not leave getCurrentPicture with a list from
    // an earlier showing.
    m_list = nullptr;
    auto* left = dynamic_cast<PaneControllerWidget*>(findChild("left", true));
    if (left == nullptr)
        return;
    Widget* container = left->findPane("container");
    // Layouts differ: the panel is either a child of the "container" pane or a pane of its own.
    Widget* panel = container != nullptr ? container->findChild("search_panel", false) : left->findPane("search_panel");
    auto* view = dynamic_cast<LayoutAlphabetView*>(panel);
    if (view == nullptr)
        return;
    AlphabetWidget* list = view->getList();
    if (list == nullptr)
        return;
    m_list = list;
    // Comes after Layout::onShow, so the page has the last word over a delegate the panel may have
    // set while being shown.
    list->setDelegate(this);
    // On the first showing this rebuilds the list, which also fills the records findRecord needs
    // below. Later calls with the same source return at once.
    list->setNameSource(m_names.get());
    // onHide forgets the name, so a new showing normally picks again; a choice that is still set
    // is kept.
    if (!m_currentName.empty())
        return;
    ElementImage* line = list->getRandomElementImage();
    if (line == nullptr)
        return;
    // The list's picture may lack a record when the current game does not have the element, so the
    // records of the other games are tried.
    const Game::ElementInfo* record = line->getElement();
    if (record == nullptr)
        record = findRecord(line->getElementName());
    // A separate copy is kept because a rebuild of the list discards the list's own pictures.
    std::unique_ptr<ElementImage> own = record != nullptr ? std::make_unique<ElementImage>(record)
                                                          : std::make_unique<ElementImage>(line->getElementName(), "");
    m_currentName = own->getElementName();
    m_ownPicture = std::move(own);
    showElementInfo(m_currentName);
}

void LayoutEncyclopedia::onHide()
{
    Layout::onHide();
    forgetCurrent();
}

void LayoutEncyclopedia::forgetCurrent()
{
    m_currentName.clear();
    m_ownPicture.reset();
}

// The page's own copy comes first. A picture chosen in the list is looked up by name each time,
// since a stored pointer would not survive a rebuild.
BaseElementImage* LayoutEncyclopedia::getCurrentPicture() const
{
    if (m_ownPicture != nullptr)
        return m_ownPicture.get();
    if (m_list == nullptr || m_currentName.empty())
        return nullptr;
    for (ElementImage* line : m_list->getPictures())
        if (line != nullptr && line->getElementName() == m_currentName)
            return line;
    return nullptr;
}

// Null until the names have been listed once, and for a name that no unlocked game has opened.
const Game::ElementInfo* LayoutEncyclopedia::findRecord(const std::string& name) const
{
    const auto found = m_names->records.find(name);
    return found != m_names->records.end() ? found->second : nullptr;
}

void LayoutEncyclopedia::elementTouchUp(BaseElementImage* picture, const ofPoint& point)
{
    // A release left of or above the origin changes nothing, for example one at (-3, 10).
    if (picture == nullptr || point.x < 0.0f || point.y < 0.0f)
        return;
    // The random first choice is a copy outside the list, so it is dropped. Otherwise the old
    // picture is deselected, which must happen while m_currentName still holds its name.
    if (m_ownPicture != nullptr)
        forgetCurrent();
    else if (BaseElementImage* before = getCurrentPicture())
        before->setSelected(false);
    m_currentName = picture->getElementName();
    picture->setSelected(true);
    showElementInfo(picture->getElementName());
    // Sent in this order, and only after the details have been filled in.
    for (const char* handler : {"move_it_left", "show_button_that_goes_left", "hide_button_that_goes_back"})
        CommandHandlerRegistry::instance().dispatch(CommandBinding("play", {}, handler));
}

// Searches the given header before the page, because showElementInfo asks for buttons while the
// header is not yet in the tree. A button that is found gets the page as delegate, so its clicks
// reach onButtonClicked.
ZButton* LayoutEncyclopedia::findButton(Widget* header, const std::string& name)
{
    Widget* found = header != nullptr ? header->findChild(name, true) : nullptr;
    if (found == nullptr)
        found = findChild(name, true);
    auto* button = dynamic_cast<ZButton*>(found);
    if (button != nullptr)
        button->setDelegate(this);
    return button;
}

void LayoutEncyclopedia::showElementInfo(const std::string& elementName)
{
    auto* info = dynamic_cast<ScrollView*>(findChild("element_info", true));
    if (info == nullptr)
        return;
    // Removes the header and quotes of the element shown before.
    info->clearContent();
    const bool hidden = configFlag("social_net_config_hidden");
    const Game::ElementInfo* record = findRecord(elementName);
    // If the listing has no record, the current picture's own is used, but only when that picture
    // shows the requested element.
    if (BaseElementImage* current = getCurrentPicture();
        record == nullptr && current != nullptr && current->getElementName() == elementName)
        record = current->getElement();

    auto header = std::make_unique<Widget>("header");
    header->setXmlFile(kHeaderFile);
    header->loadPendingXml();
    // Set again after loading, so the widget is called "header" whatever its file says.
    header->setName("header");
    // The group is known only from the record, so without one its place stays empty; the element
    // picture below can do with the name.
    if (Widget* place = header->findChild("group_placeholder", true); place != nullptr && record != nullptr) {
        auto group = std::make_unique<GroupImage>(record->getGroup(), "group");
        group->setVisible(true);
        place->addOwnedChild(std::move(group), 100, true);
    }
    if (Widget* place = header->findChild("element_placeholder", true)) {
        auto picture = record != nullptr ? std::make_unique<ElementImage>(record, "element")
                                         : std::make_unique<ElementImage>(elementName, "element");
        place->addOwnedChild(std::move(picture), 0, true);
    }
    // Ownership moves to the scroll view below, yet the last buttons are still looked up through
    // this pointer.
    Widget* headerRaw = header.get();
    // The article link has an extra condition: it also disappears when "options_kids_safe" is set.
    showButton(findButton(headerRaw, "wiki"), !hidden && !configFlag("options_kids_safe"));
    showButton(findButton(headerRaw, "facebook"), !hidden);
    info->addOwnedChild(std::move(header), 0, true);

    if (Application* application = Application::instance()) {
        for (const Quote& quote : application->quotes().getList(elementName)) {
            auto widget = std::make_unique<Widget>("quote");
            widget->setXmlFile(kQuoteFile);
            widget->loadPendingXml();
            widget->setName("quote");
            auto* text = childAs<Label>(widget.get(), "quote", false);
            auto* author = childAs<Label>(widget.get(), "author", false);
            if (text != nullptr) {
                text->setText(false, quote.getText());
                text->fitToText();
            }
            if (author != nullptr) {
                author->setText(false, quote.getAuthor());
                // Uses the text's height after fitToText: a text at y 10 that is 40 high puts the
                // author at y 55.
                if (text != nullptr)
                    author->setPosition(author->getRect().x, text->getRect().y + text->getRect().height + 5.0f);
                author->fitToText();
            }
            // Fitted after both labels have their final place and size, so that the quote's size
            // accounts for them.
            widget->fitToChildren();
            info->addOwnedChild(std::move(widget), 100, true);
        }
    }

    Device* device = Device::instance();
    // The remaining share buttons need support from the device as well; without a device they stay
    // hidden.
    showButton(findButton(headerRaw, "win8"), device != nullptr && device->hasShareButton() && !hidden);
    showButton(findButton(headerRaw, "twitter"), device != nullptr && device->hasTwitterSupport() && !hidden);
    showButton(findButton(headerRaw, "googleplus"), device != nullptr && device->hasGooglePlusSupport() && !hidden);
    // Comes after the header and quotes are in, so the new element is shown from its beginning.
    info->onShow();
    info->scrollToStart();
}

// Receives clicks from the details and from the share box alike, since findButton and openShareBox
// both make the page the delegate.
void LayoutEncyclopedia::onButtonClicked(ZButton* button)
{
    if (button == nullptr || m_currentName.empty())
        return;
    const std::string& name = button->getName();
    if (name == "wiki") {
        if (Application* application = Application::instance())
            application->openWikiLink(m_currentName);
        return;
    }
    if (name == "facebook" || name == "twitter" || name == "win8" || name == "googleplus") {
        // The button's name goes along as the network to switch on in advance.
        openShareBox({name});
        return;
    }
    for (const Toggle& toggle : kToggles)
        if (name == toggle.button) {
            // Only flips the mark; posting waits until the box is closed with its left button.
            button->setState(button->getState() == "ON" ? "OFF" : "ON");
            return;
        }
}

void LayoutEncyclopedia::openShareBox(const std::vector<std::string>& networks)
{
    m_shareBox->setVisible(true);
    m_shareBox->setButtonMode(1);
    m_shareBox->setText(ZMessageBox::kLeftText, "MESSAGEBOX_YES");
    m_shareBox->setText(ZMessageBox::kRightText, "MESSAGEBOX_NO");
    m_shareBox->setButtonMode(2);
    // The manager gets plain pointers; the page goes on owning the box and its delegate.
    getDialogManager().enqueue(m_shareBox.get(), this, m_boxDelegate.get(), kShareBoxTag);
    m_shareBox->setLayoutDirty();

    // Only the first network in the list is looked at.
    const std::string first = networks.empty() ? std::string() : networks.front();
    SocialShareHelper& social = SocialShareHelper::instance();
    for (const Toggle& toggle : kToggles) {
        auto* button = dynamic_cast<ZButton*>(m_shareBox->findChild(toggle.button, true));
        if (button == nullptr)
            continue;
        button->setDelegate(this);
        // Set afresh at each opening, so marks from the last share do not linger. Clicking
        // "twitter" while facebook is connected opens the box with both on.
        button->setState(first == toggle.network || social.isConnected(toggle.network) ? "ON" : "OFF");
    }
}

void LayoutEncyclopedia::boxShown()
{
    if (m_currentName.empty())
        return;
    // The box has places for an artifact and for an element; this page shows the second.
    if (Widget* artifact = m_shareBox->findChild("artifact", true))
        artifact->setVisible(false);
    if (Widget* element = m_shareBox->findChild("element", true))
        element->setVisible(true);
    if (Widget* place = m_shareBox->findChild("element_placeholder", true)) {
        const Game::ElementInfo* record = findRecord(m_currentName);
        auto picture = record != nullptr ? std::make_unique<ElementImage>(record, "element_template")
                                         : std::make_unique<ElementImage>(m_currentName, "element_template");
        Widget* added = place->addOwnedChild(std::move(picture), 0, true);
        // The picture joins a box that is already being shown, so it is told so itself.
        added->onShow();
    }
    if (auto* message = dynamic_cast<Label*>(m_shareBox->findChild("message", true)))
        message->setText(true, "MESSAGEBOX_SHARE_ELEMENT");
    Device* device = Device::instance();
    const auto show = [this](const char* name, bool visible) {
        if (Widget* button = m_shareBox->findChild(name, true))
            button->setVisible(visible);
    };
    // Toggles the device cannot serve are hidden; the facebook one is not touched here.
    show("winshare_button", device != nullptr && device->hasShareButton());
    show("twitter_button", device != nullptr && device->hasTwitterSupport());
    show("googleplus_button", device != nullptr && device->hasGooglePlusSupport());
}

void LayoutEncyclopedia::boxClosed()
{
    if (m_currentName.empty())
        return;
    // Without this the next opening would put a second picture into the same place.
    if (Widget* place = m_shareBox->findChild("element_placeholder", true))
        place->removeAllChildren();
    // Restores the artifact wording that boxShown replaced.
    if (auto* message = dynamic_cast<Label*>(m_shareBox->findChild("message", true)))
        message->setText(true, "MESSAGEBOX_SHARE_ARTIFACT");
    // The left button carries the yes text; any other result closes the box without posting.
    if (m_shareBox->getResult() == ZMessageBox::kLeft)
        shareChecked();
}

// Posts once per marked toggle in the order of kToggles, so facebook goes before twitter when both
// are on.
void LayoutEncyclopedia::shareChecked()
{
    for (const Toggle& toggle : kToggles) {
        auto* button = dynamic_cast<ZButton*>(m_shareBox->findChild(toggle.button, true));
        if (button != nullptr && button->getState() == "ON")
            shareTo(toggle.network);
    }
}

void LayoutEncyclopedia::shareTo(const std::string& network)
{
    if (m_currentName.empty())
        return;
    SocialShareHelper& social = SocialShareHelper::instance();
    const std::string elementName = m_currentName;
    // A property of the page named after the network, such as "twitter", can give that network its
    // own message key; otherwise the default key is used.
    const std::string key = hasProperty(network) ? getProperty(network) : std::string(kDefaultShareMessage);
    const std::string format = Localization::translate(key);
    // The name is translated first and then stripped, because the marks to remove are in the
    // translated text.
    const std::string elementText = stripBreakMarks(Localization::translate(elementName));
    // The format comes from the texts: the checked formatter takes only what fits.
    const std::string text = ofFormatStringChecked(format.c_str(), elementText);
    social.perform(ShareInfo(network, text, social.elementIconUrl(elementName), buildSharePostUrl()));
}
