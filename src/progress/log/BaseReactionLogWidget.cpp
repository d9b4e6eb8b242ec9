/*
 * Builds the log's rows on each show and takes them down on hide. onShow() gathers pointers to the
 * current game's reactions, copied first, and to the notification log's entries, sorts them by
 * time and turns each into a row; the pointers live only for that call. Icons obtained for
 * notification rows are noted by name and released when the rows go. Subclasses supply the
 * reaction rows and the response to a tap, and can pass a reaction on to the share box, which is
 * created on first use and then kept.
 */
#include "progress/log/BaseReactionLogWidget.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/localization/Localization.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlReaders.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "progress/ProgressServices.h"
#include "progress/ProgressText.h"
#include "progress/log/NotificationLogItem.h"
#include "progress/notification/NotificationLog.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/ZImage.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr char kSharingHidden[] = "social_net_config_hidden";

std::string lowerCase(std::string text)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

BaseReactionLogWidget::BaseReactionLogWidget() = default;

BaseReactionLogWidget::~BaseReactionLogWidget()
{
    releaseIcons();
}

void BaseReactionLogWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    ScrollView::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    const std::string reactionFile = getAttrString(element, "reaction_item_xml", "");
    const std::string notificationFile = getAttrString(element, "notification_item_xml", "");
    // A missing attribute leaves the path empty, so that no empty file name is resolved against
    // basePath.
    m_reactionRowFile = reactionFile.empty() ? std::string() : resolvePath(basePath, reactionFile);
    m_notificationRowFile = notificationFile.empty() ? std::string() : resolvePath(basePath, notificationFile);
}

void BaseReactionLogWidget::onButtonClicked(ZButton* button)
{
    onItemClicked(button);
}

void BaseReactionLogWidget::onShow()
{
    // Starts from an empty list, so a second show without a hide between them neither doubles the
    // rows nor keeps icons from the earlier build.
    removeRows();
    std::vector<const TimeHolder*> entries;
    GameFlow* flow = ProgressServices::instance().getGameFlow();
    // Without a current game there is nothing to list, notifications included.
    if (flow != nullptr && flow->getCurrentGame() != nullptr) {
        collectReactions(entries);
        collectNotifications(entries);
    }
    // Equal stamps keep the order of collection: reactions before notifications.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TimeHolder* a, const TimeHolder* b) { return a->getTime() < b->getTime(); });
    buildRows(entries);
    ScrollView::onShow();
    // The newest row at the bottom edge of the view.
    Widget* content = getContent();
    // A content 500 high in a view 300 high is placed at -200, which brings its last 300 units
    // into view; a content no higher than the view stays at 0.
    content->setPosition(0.0f, std::min(0.0f, getRect().height - content->getRect().height));
}

void BaseReactionLogWidget::onActivate()
{
    ScrollView::onActivate();
    if (NotificationLog* log = ProgressServices::instance().getNotificationLog())
        log->resetNewCount();
}

void BaseReactionLogWidget::onHide()
{
    removeRows();
    ScrollView::onHide();
}

void BaseReactionLogWidget::removeRows()
{
    // The rows are cleared before their icons are released, because their slots were given those
    // pictures.
    clearContent();
    releaseIcons();
    m_ownReactions.clear();
}

void BaseReactionLogWidget::releaseIcons()
{
    // One release for each name in the list: an icon used by two rows was obtained twice, stands
    // here twice and is released twice.
    for (const std::string& icon : m_heldIcons)
        ProgressServices::instance().releaseImage(icon);
    m_heldIcons.clear();
}

void BaseReactionLogWidget::collectReactions(std::vector<const TimeHolder*>& entries)
{
    const Game* game = ProgressServices::instance().getGameFlow()->getCurrentGame();
    const Game::LastReactions& last = game->getLastReactions();
    // The copy is complete before any address is taken. The entries point into this deque, so it
    // must not change until buildRows() has finished.
    m_ownReactions.assign(last.begin(), last.end());
    for (const LogicReactionInfo& reaction : m_ownReactions)
        entries.push_back(&reaction);
}

void BaseReactionLogWidget::collectNotifications(std::vector<const TimeHolder*>& entries)
{
    NotificationLog* log = ProgressServices::instance().getNotificationLog();
    if (log == nullptr)
        return;
    for (const NotificationInfo* info : log->getList())
        if (info != nullptr)
            entries.push_back(info);
}

void BaseReactionLogWidget::buildRows(const std::vector<const TimeHolder*>& entries)
{
    for (const TimeHolder* entry : entries) {
        // The notification rows copy their entry here: later the log may have deleted it.
        if (const auto* info = dynamic_cast<const NotificationInfo*>(entry)) {
            // A notification makes its own row and then passes null to addReactionRow(), which a
            // subclass must accept as an entry without a reaction.
            addNotificationRow(*info);
            addReactionRow(nullptr);
        } else {
            // The cast is unchecked and relies on the entries coming from the two collect methods
            // alone. A third kind of entry would need its own branch before this one.
            addReactionRow(static_cast<const LogicReactionInfo*>(entry));
        }
    }
    getContent()->addChild(nullptr, kRowZ, true);
}

void BaseReactionLogWidget::addRow(std::unique_ptr<Widget> row)
{
    addOwnedChild(std::move(row), kRowZ, false);
}

void BaseReactionLogWidget::addNotificationRow(const NotificationInfo& info)
{
    auto row = std::make_unique<NotificationLogItem>(info);
    row->setXmlFile(m_notificationRowFile);
    row->loadPendingXml();
    fillNotificationRow(*row, info);
    addRow(std::move(row));
}

void BaseReactionLogWidget::fillNotificationRow(NotificationLogItem& row, const NotificationInfo& info)
{
    // clear() also wipes the row's stored notification, so the new one is set after it. The info
    // must therefore not be a reference to the row's own copy.
    row.clear();
    row.setNotification(info);
    auto* clicker = dynamic_cast<ZButton*>(row.findChild("clicker", true));
    if (clicker != nullptr) {
        if (info.hasClickCmd())
            clicker->setCommands(info.getClickCmd(), info.getClickParam(), info.getClickHandler());
        else
            clicker->clearCommands();
    }
    Widget* icon = row.findChild("1", true);
    Widget* label = row.findChild("2", true);
    // A row without an icon slot does not count as missing its icon, since fitImageToSlot()
    // returns true there; the label then keeps its place.
    const bool missing = !fitImageToSlot(icon, info.getIcon());
    if (missing && icon != nullptr && label != nullptr) {
        // The text takes the place of the icon it lacks.
        const ofRectangle& i = icon->getRect();
        const ofRectangle& l = label->getRect();
        // An icon at x 0 with width 40 and a label at x 40 with width 200 give a label at x 0 with
        // width 240. Where the two touch like this, the right edge of the text does not move.
        label->setRect(ofRectangle(i.x, l.y, l.width + i.width, l.height));
    }
    const float rightEdge = setLocalizedLabelText(label, info.toString());
    const float scale = row.getScale().x;
    ofRectangle rect = row.getRect();
    // The row ends where its text ends, with the row's scale worked into both sides: a right edge
    // of 240 and a height of 60 at scale 0.5 give 120 by 30. Without a label the right edge is 0,
    // and so is the width.
    rect.width = rightEdge * scale;
    rect.height *= scale;
    row.setRect(rect);
    if (clicker != nullptr)
        clicker->setRect(rect);
}

bool BaseReactionLogWidget::fitImageToSlot(Widget* slot, const std::string& imageName)
{
    if (slot == nullptr)
        return true;
    auto* image = dynamic_cast<ZImage*>(slot);
    ScalingImage* picture = ProgressServices::instance().getImage(imageName);
    if (picture == nullptr) {
        // Removes a picture left in the slot, so that a missing image does not show the former
        // one.
        if (image != nullptr)
            image->clearTexture();
        return false;
    }
    // Noted only after a successful getImage(), which keeps the releases in releaseIcons() equal
    // in number to the pictures obtained.
    m_heldIcons.push_back(imageName);
    const float w = picture->getWidth();
    const float h = picture->getHeight();
    ofRectangle rect = slot->getRect();
    // The longer side of the picture keeps the slot's size and the other is shortened and centred.
    // A picture of 50 by 100 in a slot of 80 by 80 at x 10 becomes 40 wide at x 30. A square
    // picture takes the slot's rect unchanged.
    if (h > w && h > 0.0f) {
        const float width = w / h * rect.height;
        rect.x += (rect.width - width) / 2.0f;
        rect.width = width;
    } else if (w > h && w > 0.0f) {
        const float height = h / w * rect.width;
        rect.y += (rect.height - height) / 2.0f;
        rect.height = height;
    }
    // After the picture: a slot that sizes itself to its picture keeps the fitted rect.
    if (image != nullptr)
        image->setTexture(picture);
    slot->setRect(rect);
    slot->setVisible(true);
    return true;
}

float BaseReactionLogWidget::setLocalizedLabelText(Widget* label, const std::string& text)
{
    auto* typed = dynamic_cast<Label*>(label);
    if (typed == nullptr)
        return 0.0f;
    typed->setText(false, Localization::translate(text));
    typed->setVisible(true);
    const ofRectangle& r = typed->getRect();
    return r.x + r.width;
}

bool BaseReactionLogWidget::fitToChildren(bool visibleOnly)
{
    ScrollView::fitToChildren(visibleOnly);
    Widget* content = getContent();
    float bottom = 0.0f;
    // Hidden rows do not count towards the bottom edge, whatever visibleOnly says, but the shift
    // below moves them along with the others.
    for (const Widget* row : content->getChildren())
        if (row->isVisible())
            bottom = std::max(bottom, row->getRect().y + row->getRect().height);
    const float view = getRect().height;
    ofRectangle rect = content->getRect();
    if (bottom < view) {
        // Content shorter than the view springs back to the top at the next update: the
        // rows move down inside a content of the view's height instead.
        for (Widget* row : content->getChildren()) {
            const ofPoint p = row->getPosition();
            // With a view 300 high and the lowest visible row ending at 120, each row moves down
            // by 180 and the last one ends exactly at 300.
            row->setPosition(p.x, p.y + view - bottom);
        }
        bottom = view;
    }
    rect.height = bottom;
    content->setRect(rect);
    return true;
}

void BaseReactionLogWidget::shareReaction(const LogicReactionInfo& reaction)
{
    const Config* config = Application::currentConfig();
    if (config != nullptr && config->getBool(kSharingHidden))
        return;
    Device* device = Device::instance();
    if (device == nullptr || (!device->hasFacebookSupport() && !device->hasTwitterSupport()))
        return;
    // The store name is compared in lower case, so "Steam" and "STEAM" rule out sharing as well.
    if (lowerCase(device->getStore()) == "steam")
        return;
    ProgressServices& services = ProgressServices::instance();
    if (!m_shareBox)
        m_shareBox = services.createReactionShareBox();
    if (!m_shareBox)
        return;
    m_shareBox->setReactionItem(reaction);
    // The box is reused from one tap to the next, so a network chosen earlier must be cleared
    // along with replacing the reaction.
    m_shareBox->setNetwork("");
    services.showReactionShareBox(*m_shareBox);
}
