/*
 * Fills the catalogue's buttons with the sorted artifacts and passes a chosen artifact on to the
 * assembly screen, the description or a message box. Screens are joined through the message queue:
 * the artifact's id goes under one key and a small JSON text about the description under another,
 * both before the screen or pane is opened. A showing fills the buttons first, then restores a
 * remembered pane, then handles an artifact named by another screen. In landscape the description
 * covers the half opposite the artifact; in portrait it is a screen of its own.
 */
#include "artifacts/ArtifactsMenu.h"

#include "artifacts/ArtifactMng.h"
#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/events/EventBus.h"
#include "core/events/MessageQueue.h"
#include "core/json/Json.h"
#include "core/localization/Localization.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "promo/ArtefactPromoOperator.h"
#include "promo/ArtefactPromoWidget.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/ZImage.h"
#include "render/widgets/containers/ScrollView.h"
#include "screens/LayoutManager.h"
#include "screens/ScreenServices.h"

#include <algorithm>
#include <set>

namespace {

// Serves both as the layout name given to changeLayout and as the first parameter of the "on_left"
// and "on_right" pane commands.
const std::string kDescScreen = "ArtifactsDesc";

// The text after the last "_" of a name; the whole name without one.
std::string sideOf(const std::string& name)
{
    // For "group_left" the cut is at 5, so the text from 6 on is "left". A name ending in "_"
    // gives an empty string.
    const std::size_t cut = name.rfind('_');
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

// Whatever is not "left", an empty side included, has "left" as its opposite.
std::string otherSide(const std::string& side)
{
    return side == "left" ? "right" : "left";
}

// A widget's own buttons first, then those inside each child in child order.
void appendButtons(Widget& widget, std::vector<ZButton*>& buttons)
{
    // The two passes matter because a button's place in the list decides which artifact it gets.
    // With children [group holding A, button B] the order is B, A. The second pass also goes into
    // the buttons themselves, so nested buttons are listed too.
    for (Widget* child : widget.getChildren()) {
        if (auto* button = dynamic_cast<ZButton*>(child))
            buttons.push_back(button);
    }
    for (Widget* child : widget.getChildren())
        appendButtons(*child, buttons);
}

} // namespace

// Without a layout manager the screen counts as landscape.
bool ArtifactsMenu::isLandscape()
{
    const LayoutManager* layouts = screenServices().layoutManager();
    return layouts == nullptr || layouts->isLandscape();
}

std::vector<Artifact*> ArtifactsMenu::sortedArtifacts()
{
    std::vector<Artifact*> sorted;
    const ArtifactMng* manager = ArtifactMng::instance();
    if (manager == nullptr)
        return sorted;
    // The sort below reads through these pointers without a null test, so an id the manager lists
    // must also be one it can find.
    for (const std::string& id : manager->getArtifactIds())
        sorted.push_back(manager->find(id));
    // An exchange sort: equal indexes keep their id order.
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        for (std::size_t j = i + 1; j < sorted.size(); ++j) {
            if (sorted[j]->getSortIndex() < sorted[i]->getSortIndex())
                std::swap(sorted[i], sorted[j]);
        }
    }
    return sorted;
}

// Appends to m_buttons without clearing it, so it must run while the list is empty; a second run
// would list the buttons twice and shift the artifacts.
void ArtifactsMenu::collectButtons()
{
    Widget* artifacts = findChild("artifacts", true);
    if (artifacts == nullptr)
        return;
    // In portrait the buttons are looked for in the scroll view's content, and if "artifacts" is
    // not a scroll view the list stays empty.
    if (isLandscape()) {
        appendButtons(*artifacts, m_buttons);
    } else if (auto* scroll = dynamic_cast<ScrollView*>(artifacts)) {
        if (scroll->getContent() != nullptr)
            appendButtons(*scroll->getContent(), m_buttons);
    }
}

void ArtifactsMenu::onShow()
{
    LayoutCustomChangeWidget::onShow();
    // The buttons are gathered once and reused by later showings; a showing that found none leaves
    // the list empty, so the next one tries again.
    if (m_buttons.empty())
        collectButtons();
    ArtifactMng* manager = ArtifactMng::instance();
    if (!m_buttons.empty() && manager != nullptr) {
        manager->checkNewArtifacts();
        const std::vector<Artifact*> sorted = sortedArtifacts();
        // Buttons beyond the artifacts get null and are hidden: with 12 buttons and 10 artifacts,
        // those at 10 and 11. Artifacts beyond the buttons are not shown.
        for (std::size_t k = 0; k < m_buttons.size(); ++k)
            setupButton(k < sorted.size() ? sorted[k] : nullptr, *m_buttons[k]);
    }
    if (manager != nullptr)
        manager->clearNewFlags();
    dispatchNamedEvent("event_artifact_list_open", this);
    // Must come before showOpenedArtifact, which replaces the remembered info and in landscape
    // calls reopenPane itself; the other way round the pane would be opened twice.
    reopenPane();
    showOpenedArtifact();
}

void ArtifactsMenu::reopenPane()
{
    MessageQueue& messages = screenServices().messageQueue();
    const std::string info = messages.takeMessage(kOpenInfoKey);
    if (info.empty() || !isLandscape())
        return;
    const Json json(info);
    // "position" names the artifact's half, so the pane takes the opposite one: "left" hides
    // "group_right" and runs "on_right". A missing position gives "left".
    const std::string position = json.get("position").toString("");
    const std::string side = position == "left" ? "right" : "left";
    if (Widget* half = findChild("group_" + side, true))
        addHiddenWidget(half);
    // Put back after being taken, so that the next showing can restore the pane again.
    messages.addMessage(kOpenInfoKey, info);
    processCommand("on_" + side, {kDescScreen, side});
}

bool ArtifactsMenu::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    // With no pane open, "back" falls through to the base class like other commands.
    if (command == "back" && getCurrentSubScreen() != kNone) {
        closePane();
        return true;
    }
    return LayoutCustomChangeWidget::processCommand(command, params);
}

void ArtifactsMenu::closePane()
{
    // The pane was opened without history: it is closed here, and the next showing does not
    // bring it back.
    screenServices().messageQueue().clearMessages(kOpenInfoKey);
    switcher().switchImmediately(kNone);
    willChange(&switcher(), kNone);
    setHiddenWidgetsVisible(true);
}

void ArtifactsMenu::showOpenedArtifact()
{
    MessageQueue& messages = screenServices().messageQueue();
    const ArtifactMng* manager = ArtifactMng::instance();
    // Without a manager the message is not even taken and stays in the queue.
    const Artifact* artifact = manager != nullptr ? manager->find(messages.takeMessage(kOpenedKey)) : nullptr;
    if (artifact == nullptr)
        return;
    // Clearing first leaves this id as the key's one message. It is set before the opened test, so
    // an artifact not yet opened is named too.
    messages.clearMessages(ArtifactMng::kArtifactIdKey);
    messages.addMessage(ArtifactMng::kArtifactIdKey, artifact->getId());
    if (!artifact->isOpened())
        return;
    std::string showRight = messages.takeMessage(kShowRightKey);
    if (showRight.empty())
        showRight = "1";
    // No message counts as "1" and leads to the pane or the portrait screen below; "0" goes
    // straight to the description screen, with the id under the artifact key and no open info
    // added.
    if (readNumberOr<long>(showRight, 0, {kShowRightKey, "message"}) == 0) {
        screenServices().changeLayout(kDescScreen, "");
        return;
    }
    // The pane on the right half, opened here rather than through "cur_layout", which still
    // names the assembly screen while this one shows; with the container named, as a tap on
    // a left-hand artifact opens it. Portrait has no halves: the description is a screen.
    Json info;
    info.add("ArtifactId", JsonType::String).setString(artifact->getId());
    messages.clearMessages(kOpenInfoKey);
    if (!isLandscape()) {
        messages.addMessage(kOpenInfoKey, info.toString());
        screenServices().changeLayout(kDescScreen, "");
        return;
    }
    // Makes reopenPane choose the right half.
    info.add("position", JsonType::String).setString("left");
    messages.addMessage(kOpenInfoKey, info.toString());
    reopenPane();
}

void ArtifactsMenu::setupButton(Artifact* artifact, ZButton& button)
{
    if (artifact == nullptr) {
        button.setVisible(false);
        return;
    }
    button.setVisible(true);
    if (auto* picture = childAs<ZImage>(&button, "artifact")) {
        picture->setTexture(artifact->image());
        picture->setVisible(artifact->isAvailable());
    }
    if (auto* name = childAs<Label>(&button, "name")) {
        name->setText(true, artifact->getName());
        name->setVisible(artifact->isOpened());
    }
    setShown(button.findChild("lock", true), !artifact->isAvailable());
    // This part comes after the general setup because clearButton has to override the picture,
    // name and lock set above. Availability is worked out anew at each showing and is false
    // without an operator.
    if (artifact->isPromo()) {
        ArtefactPromoOperator* promos = ArtefactPromoOperator::instance();
        artifact->setPromoAvailable(promos != nullptr && promos->hasPromo());
        if (artifact->isPromoAvailable())
            showPromo(*artifact, button);
        else
            clearButton(button);
    }
    // Reached by an emptied promotion button as well, so tapping it still brings up its message.
    // The click handler finds the artifact again through this id.
    button.setDelegate(this);
    button.setProperty(ArtifactMng::kArtifactIdKey, artifact->getId());
}

void ArtifactsMenu::showPromo(Artifact& artifact, ZButton& button)
{
    ArtefactPromoWidget* widget = artifact.promoWidget();
    if (widget == nullptr) {
        // The button owns the widget, while the artifact keeps the pointer by which later showings
        // find and reuse it.
        widget = static_cast<ArtefactPromoWidget*>(button.addOwnedChild(std::make_unique<ArtefactPromoWidget>()));
        artifact.setPromoWidget(widget);
        if (widget == nullptr)
            return;
    }
    widget->setVisible(true);
    widget->setXmlFile(ArtefactPromoWidget::kLayoutFile);
    widget->onShow();
    widget->setZOrder(kPromoZ);
}

void ArtifactsMenu::clearButton(ZButton& button)
{
    if (auto* picture = childAs<ZImage>(&button, "artifact")) {
        picture->setTexture(nullptr);
        picture->setVisible(false);
    }
    setShown(button.findChild("name", true), false);
    setShown(button.findChild("lock", true), true);
    // Looks at direct children, which is where showPromo adds the widget. It is hidden rather than
    // removed, since the artifact still points to it.
    for (Widget* child : button.getChildren())
        if (auto* promo = dynamic_cast<ArtefactPromoWidget*>(child))
            promo->setVisible(false);
}

// Passes the text on unchanged as the command's single parameter; callers give either a constant
// such as kLockedMessage or text already translated and formatted.
void ArtifactsMenu::showMessage(const std::string& text)
{
    (void)CommandHandlerRegistry::instance().dispatch(CommandBinding("msg_box_upgrade", {text}, ""));
}

void ArtifactsMenu::showLockedMessage(const Artifact& artifact)
{
    const Localization* localization = Localization::instance();
    // Without a localization the key itself stands in for the text.
    const auto text = [localization](const std::string& key) {
        return localization != nullptr ? localization->getText(key) : key;
    };
    if (artifact.getName().empty() || artifact.getEnigma().empty()) {
        showMessage(kLockedMessage);
        return;
    }
    const ArtifactMng* manager = ArtifactMng::instance();
    const std::set<std::string> opened = manager != nullptr ? manager->openedElementSet() : std::set<std::string>();
    const std::vector<std::string>& elements = artifact.getElements();
    // Counts the artifact's elements that are already opened: of {a, b, c, d} with a and c opened,
    // 2, shown beside the total of 4. Without a manager the set is empty and the count is 0.
    const auto found = std::count_if(elements.begin(), elements.end(),
                                     [&opened](const std::string& name) { return opened.contains(name); });
    // The translated format must take two strings and then two integers, in the order name,
    // riddle, total, found; the casts to int match the integer arguments to the format.
    showMessage(ofFormatStringChecked(text(kLockedNeedsMessage).c_str(), text(artifact.getName()).c_str(),
                                      text(artifact.getEnigma()).c_str(), static_cast<int>(elements.size()),
                                      static_cast<int>(found)));
}

void ArtifactsMenu::onButtonClicked(ZButton* button)
{
    const ArtifactMng* manager = ArtifactMng::instance();
    if (button == nullptr || manager == nullptr || !button->hasProperty(ArtifactMng::kArtifactIdKey))
        return;
    Artifact* artifact = manager->find(button->getString(ArtifactMng::kArtifactIdKey, ""));
    if (artifact == nullptr)
        return;
    MessageQueue& messages = screenServices().messageQueue();
    // The promotion test comes first, so such an entry never reaches the assembly or description
    // branches, whatever its other state.
    if (artifact->isPromo()) {
        ArtefactPromoWidget* widget = artifact->promoWidget();
        if (artifact->isPromoAvailable() && widget != nullptr)
            widget->onClick();
        else
            showMessage(kPromoLockedMessage);
    } else if (artifact->isAvailable() && !artifact->isOpened()) {
        messages.clearMessages(ArtifactMng::kArtifactIdKey);
        messages.addMessage(ArtifactMng::kArtifactIdKey, artifact->getId());
        screenServices().changeLayout("Artifacts", "");
    } else if (!artifact->isOpened()) {
        showLockedMessage(*artifact);
    } else {
        openDescription(*artifact, *button);
    }
}

void ArtifactsMenu::openDescription(const Artifact& artifact, ZButton& button)
{
    MessageQueue& messages = screenServices().messageQueue();
    messages.clearMessages(ArtifactMng::kArtifactIdKey);
    messages.addMessage(ArtifactMng::kArtifactIdKey, artifact.getId());
    // Drops the info of an earlier description, which could otherwise be read in place of this
    // one.
    messages.clearMessages(kOpenInfoKey);
    Json info;
    info.add("ArtifactId", JsonType::String).setString(artifact.getId());
    if (!isLandscape()) {
        messages.addMessage(kOpenInfoKey, info.toString());
        screenServices().changeLayout(kDescScreen, "");
        return;
    }
    // The side comes from the name of the button's parent: a button in "group_left" gives "left",
    // so the pane opens on the right.
    const std::string side = button.getParent() != nullptr ? sideOf(button.getParent()->getName()) : std::string();
    if (Widget* artifacts = findChild("artifacts", true)) {
        for (Widget* child : artifacts->getChildren()) {
            // Hides the children of the other half to make room for the pane; a child whose name
            // ends in neither side is hidden as well.
            if (sideOf(child->getName()) != side)
                addHiddenWidget(child);
        }
    }
    const std::string other = otherSide(side);
    info.add("position", JsonType::String).setString(side);
    // Queued before the command is dispatched, so the info is there when the pane opens. It holds
    // the tapped side, not the pane's, as reopenPane expects.
    messages.addMessage(kOpenInfoKey, info.toString());
    (void)CommandHandlerRegistry::instance().dispatch(
        CommandBinding("on_" + other, {kDescScreen, other}, "cur_layout"));
}
