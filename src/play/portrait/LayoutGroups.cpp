/*
 * Runs the portrait play field as a state machine over one clock. A showing resets everything,
 * reads its start messages and queues the opening; update() then advances the clock, blends a
 * running transition and, once its end time is reached, finishTransition() copies the target set
 * of tiles and panes into the live one. Wishes that need more than one step (groups to show, a
 * pair to combine, an element to select, a hint to pay for) wait in the request and pending
 * members, and the end of a transition takes them one step further. Commands and events mostly
 * start such steps.
 */
#include "play/portrait/LayoutGroups.h"

#include "core/app/CommandHandlerRegistry.h"
#include "core/events/EventBus.h"
#include "core/events/MessageQueue.h"
#include "core/json/Json.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "goods/CommodityPresenter.h"
#include "play/portrait/GroupsDrawer.h"
#include "play/portrait/PortraitServices.h"
#include "render/image/ImageManager.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/ZImage.h"
#include "screens/GlowTutorialStart.h"
#include "screens/ScreenServices.h"
#include "shop/ActionNotification.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <utility>

namespace {

constexpr char kGroupsInitial[] = "GROUPS_INITIAL";
constexpr char kSelectElement[] = "SELECT_ELEMENT";

// False covers two cases: no handler under that name, and a handler that declined. The callers
// here drop the result, so an absent status bar does not disturb the screen.
bool dispatchTo(const std::string& handlerName, const std::string& command, const std::vector<std::string>& params)
{
    CommandHandler* handler = CommandHandlerRegistry::instance().handler(handlerName);
    return handler != nullptr && handler->processCommand(command, params);
}

// An empty text yields one empty line and a final newline yields an empty last one, so callers
// must be ready to skip empties, as parseStartList() does.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The bound is inclusive to keep that last line: for "a\n" the start reaches 2, equal to the
    // size, and gives "" before the next start, 3, ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // Text with CRLF line ends would otherwise leave the '\r' in the last number of a line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// No quoting and no trimming: "g,1,2,3,4" gives five fields, while a trailing comma gives a sixth,
// empty one, which makes parseStartList() reject the line.
std::vector<std::string> splitFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start <= line.size()) {
        std::size_t end = line.find(',', start);
        if (end == std::string::npos)
            end = line.size();
        fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

} // namespace

LayoutGroups::LayoutGroups()
{
    reset();
}

LayoutGroups::~LayoutGroups()
{
    // The screen may be destroyed without a preceding onHide(), and no event may reach it after
    // that.
    unlistenAll();
}

void LayoutGroups::reset()
{
    // Zero in m_end is the mark for "no transition", the one thing isTransitionRunning() looks at.
    m_start = m_end = 0.0;
    m_state = m_fromState = m_toState = GroupsLayoutState::None;
    clearTiles(m_tiles);
    m_left.clear();
    m_right.clear();
    clearTiles(m_from.tiles);
    clearTiles(m_to.tiles);
    m_from.left.clear();
    m_from.right.clear();
    m_to.left.clear();
    m_to.right.clear();
    endDrag();
    // A selection is a pane pointer plus an index into its pictures, so it has to go together with
    // the pictures cleared above. Null and -1 stand for none.
    m_selectedPane = nullptr;
    m_selectedIndex = -1;
    m_selectedName.clear();
    // Work a hint left for the transitions of an earlier showing is not done on this one, nor
    // is its good spent.
    m_requestA.clear();
    m_requestB.clear();
    m_pendingA.clear();
    m_pendingB.clear();
    m_pendingHint = 0;
    // A new dialog is made on the next use.
    if (isHintDialogShown())
        m_hintDialog->getParent()->removeChild(m_hintDialog.get());
    // Destroyed after it has left its parent, which must not be left holding a dead child.
    m_hintDialog.reset();
}

void LayoutGroups::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    // The base loads first, so the helpers below are attached to a screen whose children are
    // already loaded.
    Layout::loadFromXml(basePath, element);
    startGroupsGlowTutorials(this);
    CommodityPresenter::attach(this);
    ActionNotification::attach(this);
}

void LayoutGroups::onShow()
{
    // Must come before the messages are read: it wipes m_requestA, which applySelectElement() may
    // fill further down.
    reset();
    Layout::onShow();
    m_left.show();
    m_right.show();
    m_from.left.show();
    m_from.right.show();
    m_to.left.show();
    m_to.right.show();

    if (Widget* field = findChild("field", true))
        m_field = field->getRect();
    else
        m_field = getBounds();
    readBackground();
    ensureDrawer();

    endDrag();
    m_selectedPane = nullptr;
    m_selectedIndex = -1;
    m_selectedName.clear();
    // Entries are keyed by picture address and mean nothing for the pictures of a new showing.
    m_wobble.clear();
    // Transition times are compared with this clock, so it may restart here just because reset()
    // has zeroed them.
    m_clock = 0.0;

    MessageQueue& queue = screenServices().messageQueue();
    const std::string initial = queue.takeMessage(kGroupsInitial);
    // Cleared even when no message came, so that rectangles of an earlier showing are not used
    // again.
    m_startList.clear();
    if (!initial.empty()) {
        m_startList = parseStartList(initial);
        m_state = GroupsLayoutState::None;
    }
    applySelectElement(queue.takeMessage(kSelectElement));

    // The opening is queued here and the queue is run from update(), so the rest of onShow() is
    // done before the first layout is built.
    add(&LayoutGroups::runOpening);

    GameFlow* flow = PortraitServices::instance().getGameFlow();
    if (flow != nullptr) {
        flow->setNewGroupOpened(false);
    }
    // The state is still None at this point, so "back" shows and "pause" is hidden until a
    // finished transition updates them again.
    updateButtons();
    if (flow != nullptr)
        flow->showSwitchedMessage();

    listen("e_open_group");
    listen("e_next_episode_after");
    listen("event_kill_hint_dialog");

    Game* game = flow != nullptr ? flow->getCurrentGame() : nullptr;
    if (game != nullptr) {
        // The status bar shows the pane of the game's kind.
        (void)dispatchTo("statusbar", "change", {game->getGameType()});
        if (!game->hasEnoughLight())
            (void)dispatchTo("", "msg_box", {"no_enough_light"});
    }
    sendUiEvents();
    dispatchNamedEvent("e_layout_groups_will_appear", this);
    listen("event_artifact_use_hint");
}

void LayoutGroups::sendUiEvents()
{
    MessageQueue& queue = screenServices().messageQueue();
    if (queue.hasMessages("msg_id_transition_from_planet")) {
        // The message counts for one showing. Left in the queue, it would make the next one send
        // the scene events again in place of "e_ui_init".
        queue.clearMessages("msg_id_transition_from_planet");
        dispatchZEvent("e_show_scene", this, R"({"cmd":"play"})");
        dispatchZEvent("e_ui_show", this, R"({"cmd":"play"})");
        return;
    }
    dispatchZEvent("e_ui_init", this, R"({"cmd":"play"})");
}

// The "reaction_bkg" attribute wins. Without it the name is derived from the background:
// "a/b/sky.png" becomes "a/b/reaction_sky.png", while a path without a slash is used unchanged.
// Both names are passed on as properties of the current game, if there is one.
void LayoutGroups::readBackground()
{
    auto* background = dynamic_cast<ZImage*>(findChild("bkg"));
    m_backgroundName = background != nullptr ? background->getImagePath() : std::string();
    std::string reaction = getString("reaction_bkg", "");
    if (reaction.empty()) {
        const std::size_t slash = m_backgroundName.rfind('/');
        reaction = slash == std::string::npos
                       ? m_backgroundName
                       : m_backgroundName.substr(0, slash + 1) + "reaction_" + m_backgroundName.substr(slash + 1);
    }
    GameFlow* flow = PortraitServices::instance().getGameFlow();
    if (Game* game = flow != nullptr ? flow->getCurrentGame() : nullptr) {
        game->setProperty("game_background", m_backgroundName);
        game->setProperty("reaction_game_background", reaction);
    }
}

// Looks for an existing drawer first, because onHide() leaves one that sits inside "game" in
// place; making another would draw the field twice.
void LayoutGroups::ensureDrawer()
{
    m_drawer = dynamic_cast<GroupsDrawer*>(findChild(GroupsDrawer::kName, true));
    if (m_drawer != nullptr)
        return;
    auto drawer = std::make_unique<GroupsDrawer>(this);
    Widget* field = findChild("field");
    if (field != nullptr) {
        drawer->setAnchor(field->getAnchor());
        drawer->setRect(field->getRect());
    } else {
        drawer->setRect(getBounds());
    }
    // Taken before the move below, since the parent becomes the owner.
    GroupsDrawer* raw = drawer.get();
    Widget* game = findChild("game", true);
    Widget* parent = game != nullptr ? game : this;
    // On a null result the drawer was not taken in; m_drawer then stays null, which onHide()
    // allows for.
    if (parent->addOwnedChild(std::move(drawer), 100) == nullptr)
        return;
    // Layout::onShow() has already run, so a child added this late is shown by hand.
    raw->onShow();
    m_drawer = raw;
}

// Opens the group of the named element and, if the element is usable, selects it once that group
// is open. For one that is not usable the purchase is offered; its group still opens, but nothing
// is selected.
void LayoutGroups::applySelectElement(const std::string& name)
{
    if (name.empty())
        return;
    GameFlow* flow = PortraitServices::instance().getGameFlow();
    Game* game = flow != nullptr ? flow->getCurrentGame() : nullptr;
    if (game == nullptr)
        return;
    const bool usable = game->isElementAvailable(name);
    if (!usable)
        askBuyGhost(name);
    const Game::ElementMap& visible = game->getVisibleElements();
    const auto found = visible.find(name);
    if (found == visible.end() || found->second == nullptr)
        return;
    // Not opened here, as the opening has not run yet. If it ends in the drawer,
    // finishTransition() opens the group on the left; the end of that transition finds the request
    // met, clears it and makes the selection.
    m_requestA = found->second->getGroup();
    m_requestB.clear();
    if (usable)
        m_pendingSelection = name;
}

void LayoutGroups::runOpening()
{
    buildInitial();
    // The state stays the one being left until finishTransition() replaces it with m_toState.
    m_state = m_fromState;
    commitFrom();
}

void LayoutGroups::onHide()
{
    unlistenAll();
    // A drawer inside "game" stays and is found again on the next show.
    if (m_drawer != nullptr && m_drawer->getParent() == this)
        removeChild(m_drawer);
    // Dropped in both cases, because the tree owns the widget; ensureDrawer() finds or makes it on
    // the next show.
    m_drawer = nullptr;
    // Tiles and panes exist three times: the live set and the two ends of a transition. All three
    // are hidden, since the screen can be left in mid-transition.
    for (auto& [name, tile] : m_tiles)
        tile->onHide();
    m_left.hide();
    m_right.hide();
    for (auto& [name, tile] : m_from.tiles)
        tile->onHide();
    for (auto& [name, tile] : m_to.tiles)
        tile->onHide();
    m_from.left.hide();
    m_from.right.hide();
    m_to.left.hide();
    m_to.right.hide();
    Layout::onHide();
}

void LayoutGroups::onUnloadResources()
{
    if (!m_logBadge.empty()) {
        if (ImageManager* images = pictureServices().getImageManager())
            images->releaseImage(m_logBadge);
        // m_logBadge names the image this screen has fetched. Emptying it prevents a second
        // release and lets updateLogBadge() fetch the picture again.
        m_logBadge.clear();
    }
    Layout::onUnloadResources();
}

void LayoutGroups::updateButtons()
{
    if (Widget* pause = findChild("pause"))
        pause->setVisible(m_state == GroupsLayoutState::Drawer);
    if (Widget* back = findChild("back"))
        back->setVisible(m_state != GroupsLayoutState::Drawer);
}

// Runs on every update but touches the texture just when the wanted picture changes: 1 gives new1,
// 2 gives new2, 3 or more give new3, and anything below 1 clears the badge.
void LayoutGroups::updateLogBadge()
{
    const std::int32_t count = PortraitServices::instance().getNewNotificationCount();
    std::string wanted;
    if (count == 1)
        wanted = "interface/new1.png";
    else if (count == 2)
        wanted = "interface/new2.png";
    else if (count > 2)
        wanted = "interface/new3.png";
    if (wanted == m_logBadge)
        return;
    Widget* toolbar = findChild("toolbar");
    Widget* log = toolbar != nullptr ? toolbar->findChild("log") : nullptr;
    auto* badge = log != nullptr ? dynamic_cast<ZImage*>(log->findChild("badge")) : nullptr;
    // Leaves m_logBadge unchanged, so a later frame tries again once the badge widget exists.
    if (badge == nullptr)
        return;
    ImageManager* images = pictureServices().getImageManager();
    // The old image has to be released before its name is overwritten, as the name is the sole
    // record of what was fetched.
    if (!m_logBadge.empty() && images != nullptr)
        images->releaseImage(m_logBadge);
    m_logBadge = wanted;
    if (wanted.empty() || images == nullptr)
        badge->clearTexture();
    else
        badge->setTexture(images->getImage(wanted));
}

void LayoutGroups::update(const ZTime& dt)
{
    GameFlow* flow = PortraitServices::instance().getGameFlow();
    if (flow != nullptr)
        flow->update(dt);
    updateLogBadge();
    Layout::update(dt);
    // Advanced before the queued work and the transition step, so both see the time of this frame.
    m_clock += dt.milliseconds();
    if (!isEmpty())
        (void)run(0);

    if (isTransitionRunning()) {
        interpolateFrame();
        // A frame may overshoot the end: with an end at 200 ms and frames of 16 ms, the 13th frame
        // finishes it at 208. The exact target set is then copied in, so no blend error remains.
        if (m_clock >= m_end)
            finishTransition();
    }
    // After the transition's step: the end of one puts new widgets in place, and they are
    // drawn this frame with their badges.
    for (auto& [name, tile] : m_tiles)
        tile->update(dt);
    // The tile is used without a null check, also in the drawer state where both panes were
    // cleared, so a pane must keep its tile through clear().
    for (GroupPane* pane : {&m_left, &m_right}) {
        pane->tile->update(dt);
        for (auto& entry : pane->pictures)
            entry.second->update(dt);
    }

    // With no selection this asks for a null pane and index -1, and pictureAt() has to answer
    // null.
    if (ElementImage* selected = pictureAt(m_selectedPane, m_selectedIndex)) {
        const double t = m_clock / 1000.0;
        // The selected picture swings 5 degrees to either side, nine times a second: sin(18 * pi *
        // t) has its first peak at t = 1/36 s, about 28 ms.
        selected->setRotation(Angle::fromDegrees(static_cast<float>(std::sin(t * 18.0 * M_PI) * 5.0)));
    }

    if (!m_wobble.empty()) {
        // p runs from 0 to 1 over kWobbleMs, which makes five full swings of 3 units. With phase
        // 0, 25 ms gives p = 0.05, sin(pi / 2) and so the full shift of 3.
        const double p = m_wobbleClock / kWobbleMs;
        for (auto& [picture, wobble] : m_wobble)
            wobble.offset = static_cast<float>(std::sin(p * 10.0 * M_PI - wobble.phase) * 3.0);
        m_wobbleClock += dt.milliseconds();
        // Once the entries are gone, wobbleOffset() answers 0 and the pictures are back in place.
        if (m_wobbleClock > kWobbleMs)
            m_wobble.clear();
    }
}

void LayoutGroups::finishTransition()
{
    // Sent while m_state still names the old layout and the transition still counts as running.
    dispatchNamedEvent("event_group_layout_changed", this);
    // Zeroed before requests are resolved below: a follow-up transition sets new times, and the
    // waiting test tells by them whether one has started.
    m_start = m_end = 0.0;
    m_state = m_toState;
    // Pictures move to new widgets: selection, drag and hover keep their pane and index.
    copyTiles(m_tiles, m_to.tiles);
    m_left.copyFrom(m_to.left);
    m_right.copyFrom(m_to.right);
    // Both panes and the tiles were copied whole; each state now drops what its layout does not
    // show. With one group open the tiles stay, with two they go.
    switch (m_state) {
    case GroupsLayoutState::None:
        // None is the end state of leaving the screen, so everything is emptied and the layout
        // handler is told to go back.
        clearTiles(m_tiles);
        m_left.clear();
        m_right.clear();
        (void)dispatchTo("", "layout", {"back"});
        break;
    case GroupsLayoutState::Drawer:
        m_left.clear();
        m_right.clear();
        break;
    case GroupsLayoutState::LeftOpen:
        m_right.clear();
        break;
    case GroupsLayoutState::RightOpen:
        m_left.clear();
        break;
    case GroupsLayoutState::BothOpen:
        clearTiles(m_tiles);
        m_left.tile->setAlpha(1.0f);
        m_right.tile->setAlpha(1.0f);
        break;
    }
    // Takes one step per finished transition: it either starts the next one or clears a request
    // that is already met.
    if (!m_requestA.empty() || !m_requestB.empty())
        resolveGroupRequest();
    // A request met without a further transition lets the pending combination or selection
    // follow at once; otherwise they wait for the last step's end.
    const bool waiting = isTransitionRunning() || !m_requestA.empty() || !m_requestB.empty();
    if (waiting) {
        updateButtons();
        return;
    }
    // Hint 2 is done once its groups are open. The exchange zeroes the hint before it is paid for,
    // so it cannot be charged twice.
    if (m_pendingHint == 2)
        spendHint(std::exchange(m_pendingHint, 0));
    if (!m_pendingA.empty() && !m_pendingB.empty() && m_state == GroupsLayoutState::BothOpen) {
        // The first element may be in either pane; if it is not on the left it is taken to be on
        // the right, and the second is looked up in the opposite pane.
        const bool aLeft = m_left.find(m_pendingA) != nullptr;
        GroupPane* paneA = aLeft ? &m_left : &m_right;
        GroupPane* paneB = aLeft ? &m_right : &m_left;
        // An index stays -1 when its picture is not in the pane, and combine() is handed it that
        // way.
        int indexA = -1;
        int indexB = -1;
        for (std::size_t i = 0; i < paneA->pictures.size(); ++i)
            if (paneA->pictures[i].first == m_pendingA)
                indexA = static_cast<int>(i);
        for (std::size_t i = 0; i < paneB->pictures.size(); ++i)
            if (paneB->pictures[i].first == m_pendingB)
                indexB = static_cast<int>(i);
        // Cleared before combine(), so that nothing it sets off can run the same pair again.
        m_pendingA.clear();
        m_pendingB.clear();
        // Taken out whether or not the pair reacts: a failed combination costs no good and leaves
        // no hint pending for a later one.
        const int hint = std::exchange(m_pendingHint, 0);
        if (combine(paneA, indexA, paneB, indexB) && hint != 0)
            spendHint(hint);
    } else if (!m_pendingSelection.empty()) {
        for (GroupPane* pane : {&m_left, &m_right}) {
            for (std::size_t i = 0; i < pane->pictures.size(); ++i) {
                if (pane->pictures[i].first == m_pendingSelection) {
                    // Cleared before selecting; the empty name also stops the outer loop, so the
                    // second pane is not searched. A name found in neither pane stays pending for
                    // a later transition.
                    m_pendingSelection.clear();
                    selectElement(pane, static_cast<int>(i));
                    break;
                }
            }
            if (m_pendingSelection.empty())
                break;
        }
    }
    updateButtons();
}

// Compares the open groups with the wanted ones and takes a single step. With X and Y open and A
// and B wanted, the path is: close the left, close the right, open A on the left, open B beside
// it, then find the request met. finishTransition() calls again after each step.
void LayoutGroups::resolveGroupRequest()
{
    const std::string& a = m_requestA;
    const std::string& b = m_requestB;
    const std::string left = m_left.groupName();
    const std::string right = m_right.groupName();
    switch (m_state) {
    case GroupsLayoutState::Drawer:
        openLeftFromDrawer(a);
        break;
    case GroupsLayoutState::LeftOpen:
        if (left == a) {
            // The first group is in place. With no second one wanted the request is met, and
            // clearing it lets the pending selection go ahead.
            if (!b.empty())
                openRightBeside(b);
            else
                m_requestA.clear();
        } else if (left == b) {
            // The sides do not matter: the second group is already open on the left, so the first
            // goes to the right.
            openRightBeside(a);
        } else {
            closeLeft();
        }
        break;
    case GroupsLayoutState::RightOpen:
        if (right == a)
            openLeftBeside(b);
        else if (right == b)
            openLeftBeside(a);
        else
            closeRight();
        break;
    case GroupsLayoutState::BothOpen:
        // A pair counts as met in either order, which avoids closing two groups just to swap them.
        if ((left == a && right == b) || (left == b && right == a)) {
            m_requestA.clear();
            m_requestB.clear();
        } else if (left == a || left == b) {
            closeRightOfTwo();
        } else {
            closeLeftOfTwo();
        }
        break;
    case GroupsLayoutState::None:
        break;
    }
}

// The half matters in the drawer state alone. With one group open, the new one takes the free side
// whichever half was asked for.
void LayoutGroups::openGroup(const std::string& group, bool leftHalf)
{
    dispatchZEvent("e_user_interaction", this, "{}");
    GameFlow* flow = PortraitServices::instance().getGameFlow();
    if (Game* game = flow != nullptr ? flow->getCurrentGame() : nullptr)
        (void)game->removeCount(group);
    switch (m_state) {
    case GroupsLayoutState::Drawer:
        if (leftHalf)
            openLeftFromDrawer(group);
        else
            openRightFromDrawer(group);
        break;
    case GroupsLayoutState::LeftOpen:
        openRightBeside(group);
        break;
    case GroupsLayoutState::RightOpen:
        openLeftBeside(group);
        break;
    default:
        break;
    }
    PortraitServices::instance().playSound("group_open");
}

void LayoutGroups::collectOpenedGroups(std::vector<std::string>& names) const
{
    names.clear();
    GameFlow* flow = PortraitServices::instance().getGameFlow();
    const Game* game = flow != nullptr ? flow->getCurrentGame() : nullptr;
    if (game == nullptr)
        return;
    for (const auto& [name, group] : game->getOpenedGroups())
        names.push_back(name);
}

std::size_t LayoutGroups::getOpenedGroupCount() const
{
    std::vector<std::string> names;
    // Goes through the virtual method, so an override that lists other groups changes the count
    // with it.
    collectOpenedGroups(names);
    return names.size();
}

GroupImage* LayoutGroups::findGroupTile(const std::string& group) const
{
    if (group.empty())
        return nullptr;
    const auto found = m_tiles.find(group);
    return found != m_tiles.end() ? found->second.get() : nullptr;
}

bool LayoutGroups::isSelectedElement(const std::string& name) const
{
    // The pane and index are tested too, because with nothing selected the stored name is empty
    // and would match an empty argument.
    return m_selectedPane != nullptr && m_selectedIndex >= 0 && m_selectedName == name;
}

float LayoutGroups::wobbleOffset(const ElementImage* picture) const
{
    const auto found = m_wobble.find(picture);
    return found != m_wobble.end() ? found->second.offset : 0.0f;
}

// "2groups" closes whatever is open and answers false when there is nothing to close. "back"
// answers false although leave() has run, so the caller sees it as not handled.
bool LayoutGroups::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    if (command == "2groups") {
        switch (m_state) {
        case GroupsLayoutState::BothOpen:
            closeBoth();
            return true;
        case GroupsLayoutState::RightOpen:
            closeRight();
            return true;
        case GroupsLayoutState::LeftOpen:
            closeLeft();
            return true;
        default:
            return false;
        }
    }
    if (command == "show_hints") {
        toggleHintDialog();
        return true;
    }
    if (command == "back") {
        leave();
        return false;
    }
    if (command == "location") {
        if (GameFlow* flow = PortraitServices::instance().getGameFlow())
            flow->setShowLocation();
        return true;
    }
    return false;
}

// Answers true for "e_open_group" alone, even when its values are refused. The other events are
// acted on and still reported as not handled.
bool LayoutGroups::processEvent(Event* event)
{
    if (event == nullptr)
        return false;
    if (event->name == "e_open_group") {
        // A list of texts or a JSON array: [group, "left" | "right"].
        std::vector<std::string> values;
        if (const auto* list = event->paramAs<std::vector<std::string>>())
            values = *list;
        else if (const auto* json = event->paramAs<Json>(); json != nullptr && json->root().isArray())
            for (JsonRef entry = json->root().firstChild(); !entry.isNull(); entry.next())
                values.push_back(entry.toString());
        std::vector<std::string> opened;
        collectOpenedGroups(opened);
        // The size test comes first, so neither this lookup nor the side test below reads a value
        // that is not there.
        const bool known = values.size() >= 2 && std::find(opened.begin(), opened.end(), values[0]) != opened.end();
        if (!known || (values[1] != "left" && values[1] != "right")) {
            ofLog(OF_ERROR,
                  "LayoutGroups: \"e_open_group\" wants [opened group, \"left\" or \"right\"]; got %zu value(s)%s%s; "
                  "ignored",
                  values.size(), values.empty() ? "" : ", first ", values.empty() ? "" : values[0].c_str());
            return true;
        }
        // Goes straight to the opening step, not through openGroup(), so no interaction event is
        // sent, no count is removed and no sound is played here.
        if (values[1] == "left")
            openLeftFromDrawer(values[0]);
        else
            openRightFromDrawer(values[0]);
        return true;
    }
    if (event->name == "e_next_episode_after")
        m_state = GroupsLayoutState::None;
    if (event->name == "event_kill_hint_dialog")
        closeHintDialog();
    if (event->name == "event_artifact_use_hint") {
        // Only a text names a hint; any other parameter is ignored.
        const auto* hint = event->paramAs<std::string>();
        // The exact comparison is what makes the digit usable: "hint2" ends in '2', and minus '0'
        // that is 2, so the number is always 1 to 3.
        if (hint != nullptr && (*hint == "hint1" || *hint == "hint2" || *hint == "hint3"))
            hintSelected(hint->back() - '0');
    }
    return false;
}

// The line "g,10,20,64,48" becomes g with x 10, y 20, width 64 and height 48. Order and repeated
// groups are kept, and a bad line does not stop the ones after it.
std::vector<std::pair<std::string, ofRectangle>> LayoutGroups::parseStartList(const std::string& text)
{
    std::vector<std::pair<std::string, ofRectangle>> list;
    for (const std::string& line : splitLines(text)) {
        if (line.empty())
            continue;
        const std::vector<std::string> fields = splitFields(line);
        float values[4] = {};
        bool good = fields.size() == 5 && !fields[0].empty();
        for (std::size_t i = 0; good && i < 4; ++i) {
            const std::optional<float> value = readNumber<float>(fields[i + 1]);
            good = value.has_value();
            // The 0 is just a filler for an unreadable number; the loop then ends and the whole
            // line is skipped.
            values[i] = value.value_or(0.0f);
        }
        if (!good) {
            ofLog(OF_ERROR, "LayoutGroups: \"%s\" line \"%s\" is not a group and four numbers; skipped", kGroupsInitial,
                  line.c_str());
            continue;
        }
        list.emplace_back(fields[0], ofRectangle(values[0], values[1], values[2], values[3]));
    }
    return list;
}

bool LayoutGroups::onBack()
{
    // Answering true swallows the key, so the screen cannot be left while a layout change is half
    // done.
    if (isTransitionRunning())
        return true;
    auto* pause = dynamic_cast<ZButton*>(findChild("pause"));
    // In the drawer the back key acts as the pause button; without such a button, or with a group
    // open, the base class decides.
    if (pause != nullptr && m_state == GroupsLayoutState::Drawer) {
        closeHintDialog();
        pause->press();
        return true;
    }
    return Layout::onBack();
}

ElementImage* findElementImageInPane(const GroupPane& pane, const std::string& element)
{
    // Do not keep the result across a transition: finishTransition() refills the panes, and the
    // element may then have another widget.
    return pane.find(element);
}
