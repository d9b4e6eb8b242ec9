/*
 * Shows the box for a completed artifact and the box that offers to share it, then sends the
 * player back to the menu. Events or the "share" command choose the artifact and queue a box on
 * the dialog manager of the enclosing screen, with this widget as delegate and a tag telling the
 * boxes apart. The manager's shown and closed calls come back here to fill the box or act on the
 * answer. Two flags link the boxes: a completion still waiting for its return to the menu, and a
 * share box that has taken over from it.
 */
#include "artifacts/ArtCompleteWidget.h"

#include "artifacts/Artifact.h"
#include "artifacts/ArtifactMng.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/events/EventBus.h"
#include "core/events/MessageQueue.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "online/SocialShareHelper.h"
#include "progress/BaseInfo.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/ZImage.h"
#include "screens/Layout.h"
#include "screens/ScreenServices.h"
#include "screens/ZMessageBox.h"

namespace {

constexpr char kCompleteHandler[] = "art_complete";

struct ShareToggle {
    const char* button;
    const char* network;
};

// Pairs each button in the share template with its network name; both the starting states and the
// final sharing walk this table.
const ShareToggle kToggles[] = {
    {"facebook_button", "facebook"},
    {"twitter_button", "twitter"},
    {"googleplus_button", "googleplus"},
    {"winshare_button", "ms_share"},
};

// Without a localization the key itself serves as the text.
std::string localized(const std::string& key)
{
    const Localization* localization = Localization::instance();
    return localization != nullptr ? localization->getText(key) : key;
}

std::unique_ptr<ZMessageBox> loadBox(const char* path)
{
    auto box = std::make_unique<ZMessageBox>(path);
    box->loadPendingXml();
    return box;
}

} // namespace

ArtCompleteWidget::ArtCompleteWidget()
    : Widget(kName), m_completion(loadBox(kCompletionTemplate)), m_share(loadBox(kShareTemplate))
{
}

ArtCompleteWidget::~ArtCompleteWidget()
{
    CommandHandlerRegistry::instance().unregisterHandler(kCompleteHandler, this);
    unlistenAll();
    // The boxes are owned here but may hang in a screen's widget tree, so they are taken out
    // before the members free them.
    for (ZMessageBox* box : {m_completion.get(), m_share.get()})
        box->removeFromParent();
}

// Registration happens at each showing and is undone in onDeactivate; both flags start afresh, so
// an earlier visit cannot trigger a return to the menu.
void ArtCompleteWidget::onShow()
{
    Widget::onShow();
    listen("event_artifact_creation");
    listen("e_art_show_share_dlg");
    CommandHandlerRegistry::instance().registerHandler(kCompleteHandler, this);
    m_completionPending = false;
    m_shareOpen = false;
}

void ArtCompleteWidget::onDeactivate()
{
    CommandHandlerRegistry::instance().unregisterHandler(kCompleteHandler, this);
    unlistenAll();
    // The manager may still hold queued boxes that name this widget as their delegate, so it is
    // told to drop it.
    if (Layout* screen = hostScreen())
        screen->getDialogManager().forgetDelegate(this);
    Widget::onDeactivate();
}

// Climbs the parents to the nearest Layout; null while the widget is attached to no screen.
Layout* ArtCompleteWidget::hostScreen()
{
    for (Widget* up = getParent(); up != nullptr; up = up->getParent())
        if (auto* screen = dynamic_cast<Layout*>(up))
            return screen;
    return nullptr;
}

bool ArtCompleteWidget::processEvent(Event* event)
{
    if (event->name == "event_artifact_creation") {
        m_completionPending = true;
        // Null when the event carries no artifact. The box is still queued, but keeps its template
        // picture and message, and the menu later gets an empty id.
        m_artifact = dynamic_cast<Artifact*>(event->paramAs<BaseInfo>());
        showCompletion();
        screenServices().playVoice("new_element");
    } else if (event->name == "e_art_show_share_dlg") {
        std::vector<std::string> params;
        if (const auto* list = event->paramAs<std::vector<std::string>>())
            params = *list;
        ArtifactMng* artifacts = ArtifactMng::instance();
        // The second parameter selects the artifact; the first is the network to preselect, read
        // in showShareBox.
        m_artifact = artifacts != nullptr ? artifacts->find(params.size() > 1 ? params[1] : std::string()) : nullptr;
        showShareBox(params);
    }
    return false;
}

bool ArtCompleteWidget::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    // The command names no artifact, so the one from the latest event is shared.
    if (command == "share")
        showShareBox(params);
    return false;
}

// Both boxes pass through here. With an empty second button the first text goes on the middle
// button, otherwise the two go left and right.
void ArtCompleteWidget::queue(ZMessageBox* box, unsigned tag, const std::string& button1, const std::string& button2)
{
    Layout* screen = hostScreen();
    if (screen == nullptr) {
        ofLog(OF_WARNING, "Artifact box %u not shown: the widget is on no screen.", tag);
        return;
    }
    box->setVisible(true);
    const bool two = !button2.empty();
    box->setButtonMode(two ? 2 : 1);
    if (two) {
        box->setText(ZMessageBox::kLeftText, button1);
        box->setText(ZMessageBox::kRightText, button2);
    } else {
        box->setText(ZMessageBox::kMiddleText, button1);
    }
    screen->getDialogManager().enqueue(box, screen, this, tag);
    box->setLayoutDirty();
}

void ArtCompleteWidget::showCompletion()
{
    queue(m_completion.get(), kCompletionTag, "CONTINUE", "");
}

void ArtCompleteWidget::showShareBox(const std::vector<std::string>& params)
{
    // Set before the dismissal below: dialogClosed sees the flag and does not go back to the menu
    // while the share question is still to be answered.
    m_shareOpen = true;
    // A parent means the completion box is in a widget tree and has to make way.
    if (m_completionPending && m_completion->getParent() != nullptr)
        m_completion->dismiss();
    queue(m_share.get(), kShareTag, "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    const std::string first = params.empty() ? std::string() : params.front();
    SocialShareHelper& social = SocialShareHelper::instance();
    for (const ShareToggle& toggle : kToggles) {
        auto* button = dynamic_cast<ZButton*>(m_share->findChild(toggle.button, true));
        if (button == nullptr)
            continue;
        button->setDelegate(this);
        // A switch starts on when its network was asked for by the first parameter or is already
        // connected; the player can still change it.
        button->setState(first == toggle.network || social.isConnected(toggle.network) ? "ON" : "OFF");
    }
}

// Switches the template from its element part to its artifact part. An artifact without a picture
// leaves the template's icon in place.
void ArtCompleteWidget::fillBox(ZMessageBox* box) const
{
    if (Widget* element = box->findChild("element", true))
        element->setVisible(false);
    if (Widget* artifact = box->findChild("artifact", true))
        artifact->setVisible(true);
    if (m_artifact == nullptr)
        return;
    if (auto* icon = dynamic_cast<ZImage*>(box->findChild("icon", true))) {
        if (ScalingImage* picture = m_artifact->image())
            icon->setTexture(picture);
    }
}

void ArtCompleteWidget::dialogShown(Dialog* dialog, unsigned tag)
{
    auto* box = dynamic_cast<ZMessageBox*>(dialog);
    if (box == nullptr)
        return;
    fillBox(box);
    // The share box needs no more than the picture; the message and the effect belong to the
    // completion box.
    if (tag != kCompletionTag || m_artifact == nullptr)
        return;
    if (auto* message = dynamic_cast<Label*>(box->findChild("msg", true))) {
        // The text is data: it goes through the checked formatter with the name as its one text.
        const std::string format = localized("ART_COMPLETE_MSG");
        message->setText(false, ofFormatStringChecked(format.c_str(), localized(m_artifact->getName())));
    }
    std::vector<std::string> play{"play"};
    dispatchNamedEvent("EFF_ART_RIGHT_HIDE", this, &play);
}

void ArtCompleteWidget::dialogClosed(Dialog* dialog, unsigned tag)
{
    auto* box = dynamic_cast<ZMessageBox*>(dialog);
    if (box == nullptr)
        return;
    if (tag == kCompletionTag) {
        // Closed in favour of the share box, whose own closing then handles the return.
        if (m_shareOpen)
            return;
        box->setVisible(false);
        returnToMenu(box);
    } else if (tag == kShareTag) {
        // The switches are read before the way back to the menu starts.
        if (box->getResult() == 1)
            shareSelected();
        m_shareOpen = false;
        // Sharing opened without a completion leaves the player on the current screen. The
        // completion box is passed because its template holds the "show_right" setting.
        if (m_completionPending)
            returnToMenu(m_completion.get());
    }
}

// Ends the pending completion, then queues both messages before asking for the layout change, so
// they are already waiting when the next screen comes up. A box without "show_right" counts as
// "1".
void ArtCompleteWidget::returnToMenu(const ZMessageBox* box)
{
    m_completionPending = false;
    MessageQueue& messages = screenServices().messageQueue();
    messages.addMessage("opened_artifact", m_artifact != nullptr ? m_artifact->getId() : std::string());
    messages.addMessage("show_right", box->getString("show_right", "1"));
    screenServices().changeLayout("back", "");
}

// The button's state string is the sole record of the player's choice; shareSelected reads it
// back.
void ArtCompleteWidget::onButtonClicked(ZButton* button)
{
    if (button != nullptr)
        button->setState(button->getState() == "ON" ? "OFF" : "ON");
}

// Shares once for each network switched on; with no artifact, or with every switch off, a yes
// shares nothing.
void ArtCompleteWidget::shareSelected()
{
    if (m_artifact == nullptr)
        return;
    for (const ShareToggle& toggle : kToggles) {
        const auto* button = dynamic_cast<ZButton*>(m_share->findChild(toggle.button, true));
        if (button != nullptr && button->getState() == "ON")
            m_artifact->share(toggle.network, {});
    }
}
