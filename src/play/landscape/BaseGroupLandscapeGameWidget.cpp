/*
 * Turns touches, button clicks, events and queued requests into group openings, selections and
 * reactions. update() drives the timing: it advances the game flow, effects and child widgets, and
 * takes at most one request from the queue once panes and panels stand still, so queued work waits
 * for running animations. A touch runs from elementTouchDown through moves to elementTouchUp,
 * which picks one of offer, combine, deselect, open from search or select, and then puts the field
 * back to rest. Taps, drops and hint pairs all meet in combine(). The pressed, selected and
 * hovered tiles belong to the panels and are only referenced here, while the drag picture is
 * owned.
 */
#include "play/landscape/BaseGroupLandscapeGameWidget.h"

#include "animation/EffectorImage.h"
#include "animation/EffectorWidgetOscillators.h"
#include "core/app/Application.h"
#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"
#include "core/text/OfUtils.h"
#include "game/GameFlow.h"
#include "play/PlayServices.h"
#include "play/alphabet/AlphabetWidget.h"
#include "play/groups/BaseGroupLandscapeWidgetElements.h"
#include "play/groups/GroupLandscapeWidgetGroups.h"
#include "play/pictures/ElementImage.h"
#include "play/reaction/CombineRoad.h"
#include "render/widgets/WidgetServices.h"
#include "screens/ScreenServices.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

constexpr char kGame[] = "game";
constexpr char kSearchPanel[] = "search_panel";
constexpr char kHintPanel[] = "hint1";
constexpr char kLogPanel[] = "log_panel";
constexpr char kCrossfade[] = "crossfade2";
constexpr char kSelectionEffect[] = "selection";
// Milliseconds. An instant open or close uses the same path with a duration of zero.
constexpr double kGroupAnimation = 200.0;
// Milliseconds, used both as the length of a hint opening and as the delay before the right side
// starts its own.
constexpr double kHintAnimation = 700.0;

// Index 1 is the first tile of a refused pair and 2 the second. The fixed names let a later touch
// find a shake that is still running and finish it.
std::string shakeName(int index)
{
    return "wrong_" + std::to_string(index);
}

// A null tile gives an empty name, so the caller needs no check of its own.
std::string nameOf(const BaseElementImage* tile)
{
    return tile != nullptr ? tile->getElementName() : std::string();
}

// A tile counts as a ghost while its element's ghost time is above zero. Ghosts cannot be dragged
// or combined; touching or dropping onto one leads to a purchase offer.
bool isGhost(const BaseElementImage* tile)
{
    return tile != nullptr && tile->getElement() != nullptr && tile->getElement()->getGhostTime() > 0;
}

GameFlow* currentFlow()
{
    return widgetServices().getGameFlow();
}

ofRectangle screenRect(Widget* tile)
{
    const ofPoint origin = tile->convertPoint(ofPoint(0.0f, 0.0f, 0.0f), static_cast<const Widget*>(nullptr));
    const ofRectangle& bounds = tile->getBounds();
    return ofRectangle(origin.x, origin.y, bounds.width, bounds.height);
}

// The document is a local passed by pointer, so it must not be used after this call has returned.
void postGroupEvent(const std::string& group, int side, const char* action)
{
    Json document;
    document.add("group_id", JsonType::String).setString(group);
    document.add("page_id", JsonType::Integer).setInt(side);
    document.add("action", JsonType::String).setString(action);
    dispatchNamedEvent("e_group", nullptr, &document);
}

} // namespace

BaseGroupLandscapeGameWidget::BaseGroupLandscapeGameWidget()
{
    // A virtual call in a constructor runs this class's version, so an override in a derived class
    // does not take part here.
    resetPointers();
}

BaseGroupLandscapeGameWidget::~BaseGroupLandscapeGameWidget()
{
    // Events and pane delegates point back at this object, so both are cut before any member goes
    // away.
    unlistenAll();
    detachPanes();
    m_effects.clear();
    if (m_dragPicture)
        m_dragPicture->removeFromParent();
    // The blocker hangs on the current screen and the drag layer on this widget, yet both are
    // members. They leave their parents first so that no parent keeps a child whose memory is
    // gone.
    m_touchBlocker.removeFromParent();
    m_dragLayer.removeFromParent();
}

void BaseGroupLandscapeGameWidget::resetPointers()
{
    m_pressedElement.reset();
    m_dragPicture.reset();
    m_selection.reset();
    m_hoverTarget.reset();
}

void BaseGroupLandscapeGameWidget::onShow()
{
    Widget::onShow();
    // setupSide() inserts with try_emplace, which keeps an existing entry. Without this clear, a
    // second show would go on using the panels found by the first.
    m_groupPanels.clear();
    setupSide(0);
    setupSide(1);
    // onHide() takes the layer off its parent, so each show after a hide adds it again; a show
    // without a hide between must not add it twice.
    if (m_dragLayer.getParent() == nullptr)
        addChild(&m_dragLayer, kDragLayerZ, true);
    m_dragLayer.setRect(getBounds());
    m_dragLayer.setVisible(false);
    attachSearchButton(0);
    attachSearchButton(1);
    listen("e_open_group");
}

void BaseGroupLandscapeGameWidget::onHide()
{
    // A pair still waiting for its groups is not combined behind the player's back later.
    std::erase_if(m_requests, [](const PaneRequest& request) { return request.combine; });
    removeTouchBlocker();
    detachPanes();
    unlistenAll();
    endDrag();
    clearSelection();
    m_effects.clear();
    m_dragLayer.removeFromParent();
    Widget::onHide();
}

void BaseGroupLandscapeGameWidget::removeTouchBlocker()
{
    m_touchBlocker.removeFromParent();
}

void BaseGroupLandscapeGameWidget::update(const ZTime& dt)
{
    if (GameFlow* flow = currentFlow())
        flow->update(dt);
    // Read before the effects and children advance, so that this update can notice the moment when
    // the last animation ended.
    const bool wasBusy = isBusy();
    m_effects.update(dt);
    Widget::update(dt);
    if (isBusy())
        return;
    const bool done = processNextRequest();
    // The change is announced only on an update that began busy, ended idle and left no request
    // step unfinished. If a group closes and the request still needs to open another,
    // processNextRequest() returns false and the announcement waits until that animation is over
    // too.
    if (wasBusy && done) {
        (void)CommandHandlerRegistry::instance().dispatch(CommandBinding("grp_layout_changed", {}, "layout_groups"));
        dispatchNamedEvent(kEventGroupLayoutChanged, this);
    }
}

void BaseGroupLandscapeGameWidget::beginTouches(const TouchSet& touches)
{
    // A new touch starts from rest even if the previous one never delivered its end; otherwise its
    // picture would stay on screen and its tile hidden.
    restTouch();
    Widget::beginTouches(touches);
}

void BaseGroupLandscapeGameWidget::restTouch()
{
    // Sent before endDrag(), because the event carries the drag picture and endDrag() destroys it.
    dispatchNamedEvent(kEventElementUp, this, static_cast<Widget*>(m_dragPicture.get()));
    clearHover();
    endDrag();
    m_dragLayer.setVisible(false);
}

// Panes

std::string BaseGroupLandscapeGameWidget::getSideName(int side)
{
    // Any other side gives an empty name.
    return side == 0 ? "left" : side == 1 ? "right" : "";
}

PaneControllerWidget* BaseGroupLandscapeGameWidget::getPane(int side) const
{
    auto found = m_panes.find(side);
    return found != m_panes.end() ? found->second : nullptr;
}

BaseGroupLandscapeGameWidget::PanelPair BaseGroupLandscapeGameWidget::panelsOf(int side) const
{
    auto found = m_groupPanels.find(side);
    return found != m_groupPanels.end() ? found->second : PanelPair(nullptr, nullptr);
}

BaseGroupLandscapeGameWidget::PanelPair BaseGroupLandscapeGameWidget::findGroupPanels(PaneControllerWidget* panes)
{
    // The panels are looked up in the pane "game" whichever pane is showing. Either half of the
    // result can be null on its own, and callers check each half.
    Widget* pane = panes != nullptr ? panes->findPane(kGame) : nullptr;
    if (pane == nullptr)
        return {nullptr, nullptr};
    return {dynamic_cast<GroupLandscapeWidgetGroups*>(pane->findChild("groups", true)),
            dynamic_cast<BaseGroupLandscapeWidgetElements*>(pane->findChild("elements", true))};
}

void BaseGroupLandscapeGameWidget::setupSide(int side)
{
    auto* panes = dynamic_cast<PaneControllerWidget*>(findChild(getSideName(side), true));
    m_panes.try_emplace(side, panes);
    if (panes == nullptr)
        return;
    const PanelPair panels = findGroupPanels(panes);
    // With both panels present the side starts on the closed groups and the open group stays
    // hidden until openGroup() shows it. A side that has only the elements panel shows that at
    // once.
    if (panels.first != nullptr) {
        panels.first->setSide(side);
        panels.first->setVisible(true);
        panels.first->setOwner(this);
        if (panels.second != nullptr) {
            panels.second->setVisible(false);
            panels.second->setOwner(this);
        }
    } else if (panels.second != nullptr) {
        panels.second->setVisible(true);
        panels.second->setOwner(this);
    }
    m_groupPanels.try_emplace(side, panels);
    panes->setDelegate(this);
    // The search list reports its pictures' touches to the field.
    if (Widget* search = panes->findPane(kSearchPanel)) {
        if (auto* list = dynamic_cast<AlphabetWidget*>(search->findChild("search", true)))
            list->setDelegate(this);
    }
}

void BaseGroupLandscapeGameWidget::detachPanes()
{
    for (auto& [side, panes] : m_panes) {
        if (panes != nullptr)
            panes->setDelegate(nullptr);
    }
}

ZButton* BaseGroupLandscapeGameWidget::getSearchButton(int side)
{
    return dynamic_cast<ZButton*>(findChild("search_button_" + getSideName(side), false));
}

void BaseGroupLandscapeGameWidget::attachSearchButton(int side)
{
    if (ZButton* button = getSearchButton(side))
        button->setDelegate(this);
}

void BaseGroupLandscapeGameWidget::changePane(int side, const std::string& pane, const std::string& transition)
{
    // The button reads "close" while its side shows the search list or the hint. Opening the log
    // over the search list flips the state: empty becomes "close", and "close" becomes empty.
    if (ZButton* button = getSearchButton(side)) {
        const bool close = pane == kSearchPanel || pane == kHintPanel ||
                           (pane == kLogPanel && m_currentPane == kSearchPanel && button->getState().empty());
        button->setState(close ? "close" : "");
    }
    // A selection on the side that changes its pane is dropped; one on the other side stays.
    if (side == m_selectionSide && pane != "elements")
        clearSelection();
    if (PaneControllerWidget* panes = getPane(side))
        panes->showPane(pane, transition);
    // The log does not count as the current pane, so the next call still sees the pane that was
    // asked for before it. The value is shared by both sides.
    if (pane != kLogPanel)
        m_currentPane = pane;
    m_pageElementName = m_pressedElement ? m_pressedElement->getElementName() : std::string();
}

void BaseGroupLandscapeGameWidget::paneWillChange(PaneControllerWidget* panes, const std::string& name)
{
    Json document;
    document.add("page", JsonType::Integer).setInt(panes == getPane(0) ? 0 : 1);
    document.add("name", JsonType::String).setString(name);
    document.add("element", JsonType::String).setString(m_pageElementName);
    dispatchNamedEvent("e_change_landscape_page", this, &document);
    // The element name serves a single report. A further change without a new changePane() call
    // reports an empty element.
    m_pageElementName.clear();
    // The dragged tile may sit on the page that is leaving, so the drag ends and its tile becomes
    // visible again.
    endDrag();
}

// Only pane changes and group panels count. The selection wobble and the shakes live in m_effects
// and do not hold up the request queue.
bool BaseGroupLandscapeGameWidget::isBusy()
{
    for (auto& [side, panes] : m_panes) {
        if (panes != nullptr && panes->isBusy())
            return true;
    }
    for (auto& [side, panels] : m_groupPanels) {
        if (panels.first != nullptr && panels.first->isAnimating())
            return true;
        if (panels.second != nullptr && panels.second->isAnimating())
            return true;
    }
    return false;
}

// Groups

GroupLandscapeWidgetGroups* BaseGroupLandscapeGameWidget::findGroupsPanel(BaseGroupLandscapeWidgetElements* panel) const
{
    for (const auto& [side, panels] : m_groupPanels) {
        if (panel != nullptr && panels.second == panel)
            return panels.first;
    }
    return nullptr;
}

BaseGroupLandscapeWidgetElements*
BaseGroupLandscapeGameWidget::findElementsPanel(GroupLandscapeWidgetGroups* panel) const
{
    for (const auto& [side, panels] : m_groupPanels) {
        if (panel != nullptr && panels.first == panel)
            return panels.second;
    }
    return nullptr;
}

// Walks up the parents starting with the tile itself, so a panel counts as inside itself. A null
// tile or a null panel gives false.
bool BaseGroupLandscapeGameWidget::isInside(const Widget* tile, const Widget* panel) const
{
    for (const Widget* walk = tile; walk != nullptr && panel != nullptr; walk = walk->getParent()) {
        if (walk == panel)
            return true;
    }
    return false;
}

int BaseGroupLandscapeGameWidget::sideOfTile(const Widget* tile) const
{
    for (int side = 0; side < 2; ++side) {
        if (isInside(tile, panelsOf(side).second))
            return side;
    }
    return -1;
}

void BaseGroupLandscapeGameWidget::openGroup(GroupLandscapeWidgetGroups* groups, const std::string& group, bool instant)
{
    // The group's count is removed before the panels are checked, so this happens even when the
    // side has nothing to animate.
    if (GameFlow* flow = currentFlow()) {
        if (Game* game = flow->getCurrentGame())
            (void)game->removeCount(group);
    }
    BaseGroupLandscapeWidgetElements* elements = findElementsPanel(groups);
    // setGroup() below gives the panel another group, so a selection among its present tiles has
    // to go first.
    if (m_selection.get() != nullptr && isInside(m_selection.get(), elements))
        clearSelection();
    if (elements == nullptr || groups == nullptr)
        return;
    elements->setSide(groups->getSide());
    elements->setGroup(group);
    m_effects.removeNamed(shakeName(groups->getSide() + 1));
    groups->setProperty("current_group", group);
    ofRectangle rect = elements->getPlaceholderRect();
    // The placeholder rectangle is in the elements panel's coordinates, while the groups panel
    // runs the animation. Only the corner is converted; width and height are taken over as they
    // are.
    const ofPoint origin = elements->convertPoint(ofPoint(rect.x, rect.y, 0.0f), static_cast<const Widget*>(groups));
    rect.x = origin.x;
    rect.y = origin.y;
    const ZTime duration = ZTime::fromMilliseconds(instant ? 0.0 : kGroupAnimation);
    groups->animateGroupOpen(group, rect, duration, ZTime());
    elements->animateOpen(duration);
    postGroupEvent(group, groups->getSide(), "open");
    elements->setVisible(true);
}

void BaseGroupLandscapeGameWidget::closeGroup(BaseGroupLandscapeWidgetElements* elements, const std::string& group,
                                              bool instant)
{
    if (elements == nullptr)
        return;
    if (m_selection.get() != nullptr && isInside(m_selection.get(), elements))
        clearSelection();
    // A side without a groups panel has nothing to fly back to: no animation starts and no "close"
    // event is sent, but the selection inside the panel and the drag still end.
    if (GroupLandscapeWidgetGroups* groups = findGroupsPanel(elements)) {
        groups->setProperty("current_group", "");
        ofRectangle rect = elements->getPlaceholderRect();
        const ofPoint origin =
            elements->convertPoint(ofPoint(rect.x, rect.y, 0.0f), static_cast<const Widget*>(groups));
        rect.x = origin.x;
        rect.y = origin.y;
        const ZTime duration = ZTime::fromMilliseconds(instant ? 0.0 : kGroupAnimation);
        groups->animateGroupClose(group, rect, duration);
        elements->animateClose(duration);
        postGroupEvent(group, groups->getSide(), "close");
    }
    // A tile being dragged may belong to the closing group, so the drag cannot outlive it.
    endDrag();
}

// Compares the group that is open with the one asked for. With "a" open, asking for "b" closes "a"
// and opens "b" in the same call, asking for "" only closes, and asking for "a" changes nothing
// beyond bringing the "game" pane to the front.
void BaseGroupLandscapeGameWidget::switchGroup(int side, const std::string& group, bool instant)
{
    const PanelPair panels = panelsOf(side);
    PaneControllerWidget* panes = getPane(side);
    if (panes != nullptr && panes->getCurrentPane() != kGame)
        changePane(side, kGame, kCrossfade);
    // A hidden elements panel may still hold the name of its last group, so the name counts only
    // while the panel is visible.
    const std::string open =
        panels.second != nullptr && panels.second->isVisible() ? panels.second->getGroupName() : std::string();
    if (open == group)
        return;
    if (open.empty()) {
        openGroup(panels.first, group, instant);
        return;
    }
    // The open group closes (its own name, so the right tile flies back), then the asked one opens.
    closeGroup(panels.second, open, instant);
    if (!group.empty())
        openGroup(panels.first, group, instant);
}

// Puts the group in place without the flying tile: the closed groups are hidden and the elements
// panel opens with a zero duration. Only the change to the "game" pane uses a transition.
void BaseGroupLandscapeGameWidget::showGroupNow(int side, const std::string& group)
{
    const PanelPair panels = panelsOf(side);
    if (panels.second != nullptr) {
        panels.second->setSide(side);
        panels.second->setGroup(group);
    }
    m_selection.reset();
    if (panels.first != nullptr)
        panels.first->setVisible(false);
    if (panels.second != nullptr) {
        panels.second->setVisible(true);
        panels.second->animateOpen(ZTime());
    }
    PaneControllerWidget* panes = getPane(side);
    if (panes != nullptr && panes->getCurrentPane() != kGame)
        changePane(side, kGame, kCrossfade);
}

void BaseGroupLandscapeGameWidget::showGroupAnimated(int side, const std::string& group, const std::string& element)
{
    setLayoutDirty();
    WidgetServices& services = widgetServices();
    // Covers the whole virtual screen so that touches do not disturb the hint. It stays until the
    // combine request has run, the combination answers NoLight, or the field is hidden.
    m_touchBlocker.setRect(ofRectangle(0.0f, 0.0f, services.getVirtualWidth(), services.getVirtualHeight()));
    if (Widget* screen = services.getCurrentLayout()) {
        // A hint calls this once for a side, so the blocker may already be attached; taking it off
        // first keeps it from being added twice.
        m_touchBlocker.removeFromParent();
        screen->addChild(&m_touchBlocker, kDragLayerZ, true);
    }
    PaneControllerWidget* panes = getPane(side);
    if (panes != nullptr && panes->getCurrentPane() != kGame) {
        changePane(side, kGame, kCrossfade);
        // A step of zero time lets the controller handle the pane request before the placeholder
        // is measured below.
        panes->update(ZTime());
    }
    const PanelPair panels = panelsOf(side);
    if (panels.second != nullptr)
        panels.second->setGroup(group);
    m_effects.clear();
    m_selection.reset();
    if (panels.second == nullptr)
        return;
    const ofRectangle rect = panels.second->getPlaceholderRect();
    // The sides play one after the other: the left runs from 0 to 700 ms, the right waits 700 ms
    // and runs until 1400 ms.
    const ZTime delay = ZTime::fromMilliseconds(side == 0 ? 0.0 : kHintAnimation);
    const ZTime duration = ZTime::fromMilliseconds(kHintAnimation);
    if (panels.first != nullptr)
        panels.first->animateGroupOpen(group, rect, duration, delay);
    panels.second->animateHighlight(element, duration, delay);
}

// Requests

void BaseGroupLandscapeGameWidget::queueGroups(bool showLeft, const std::string& left, bool showRight,
                                               const std::string& right)
{
    PaneRequest request;
    request.showLeft = showLeft;
    request.groupLeft = left;
    request.showRight = showRight;
    request.groupRight = right;
    queueRequest(request);
}

void BaseGroupLandscapeGameWidget::queueCloseGroups()
{
    // An empty group name on a shown side asks for that side to end with no group open.
    queueGroups(true, "", true, "");
}

void BaseGroupLandscapeGameWidget::queueCloseGroup(int side)
{
    // Any side other than 1 is treated as the left. The other side is not marked as shown, so its
    // group is left alone.
    queueGroups(side != 1, "", side == 1, "");
}

void BaseGroupLandscapeGameWidget::queueSelect(const std::string& element, int side)
{
    // With neither side marked as shown, the request has no group step to wait for and selects on
    // the first update that finds the field idle.
    PaneRequest request;
    (side == 0 ? request.elementLeft : request.elementRight) = element;
    queueRequest(request);
}

bool BaseGroupLandscapeGameWidget::processNextRequest()
{
    if (m_requests.empty())
        return true;
    // Copied because the entry is popped before its last part runs, and that part may queue
    // further requests.
    const PaneRequest request = m_requests.front();
    bool ok = true;
    if (request.showLeft)
        ok = showGroupStep(0, request.groupLeft, false);
    if (request.showRight) {
        // The right step runs even when the left one is not finished, so both sides can animate
        // together. If either returns false the request stays at the front and is tried again
        // after the animations, which means showGroupStep() must cope with being called repeatedly
        // for the same group.
        const bool okRight = showGroupStep(1, request.groupRight, false);
        if (!ok || !okRight)
            return false;
    } else if (!ok) {
        return false;
    }
    m_requests.pop_front();
    if (!request.combine) {
        if (!request.elementLeft.empty())
            selectElementByName(panelsOf(0).second, request.elementLeft);
        if (!request.elementRight.empty())
            selectElementByName(panelsOf(1).second, request.elementRight);
    } else {
        // The hint pair's combination ends the hint animation whatever it answers: a refusal
        // must not leave the screen frozen behind the blocker.
        removeTouchBlocker();
        if (combineByNames(request.elementLeft, request.elementRight) && request.combined)
            request.combined();
    }
    return true;
}

void BaseGroupLandscapeGameWidget::selectElementByName(BaseGroupLandscapeWidgetElements* panel, const std::string& name)
{
    if (panel == nullptr)
        return;
    // The name is matched as a prefix. Without a match the present selection stays.
    if (BaseElementImage* tile = panel->findElementImageByPrefix(name))
        selectElement(tile);
}

bool BaseGroupLandscapeGameWidget::combineByNames(const std::string& left, const std::string& right)
{
    BaseGroupLandscapeWidgetElements* leftPanel = panelsOf(0).second;
    BaseGroupLandscapeWidgetElements* rightPanel = panelsOf(1).second;
    BaseElementImage* first = leftPanel != nullptr ? leftPanel->findElementImageByPrefix(left) : nullptr;
    BaseElementImage* second = rightPanel != nullptr ? rightPanel->findElementImageByPrefix(right) : nullptr;
    // Each name is searched only in its own side's panel. A missing tile counts as a refusal, so
    // the request's callback does not run.
    return first != nullptr && second != nullptr && combine(first, second);
}

bool BaseGroupLandscapeGameWidget::processEvent(Event* event)
{
    // Unlike the queue, this does not wait: an event that arrives while an effect is running is
    // turned away.
    if (event->name != "e_open_group" || !m_effects.isFinished())
        return false;
    // The parameter list of a layout event action: the group and a side name. Anything
    // else is ignored.
    const auto* params = event->paramAs<std::vector<std::string>>();
    if (params == nullptr || params->size() < 2) {
        static bool logged = false;
        if (!logged)
            ofLog(OF_ERROR, "e_open_group: the parameter is not a list of a group and a side name; ignored");
        logged = true;
        return false;
    }
    // Any side name other than "left" means the right. The step's answer is dropped, so an
    // unfinished step is not repeated from here.
    const int side = (*params)[1] == "left" ? 0 : 1;
    (void)showGroupStep(side, (*params)[0], false);
    return true;
}

// The combination

bool BaseGroupLandscapeGameWidget::combine(BaseElementImage* first, BaseElementImage* second)
{
    if (first == nullptr || second == nullptr)
        return false;
    // The interception comes before the pair check, so a derived class can claim even a pair that
    // acceptsPair() would refuse. It counts as no reaction for the caller.
    if (interceptCombine(first, second)) {
        onCombineIntercepted(first, second);
        return false;
    }
    if (!acceptsPair(first, second))
        return false;
    CombineRoad::Hooks hooks;
    hooks.beforeLookup = [this, first, second] { beforeReactionLookup(first, second); };
    hooks.playSound = [](const std::string& name) { screenServices().playSound(name); };
    hooks.playVoice = [](const std::string& name) { PlayServices::instance().playVoice(name); };
    hooks.randomQuote = [](const std::string& key) { return PlayServices::instance().randomQuote(key); };
    hooks.gameId = [] { return PlayServices::instance().gameId(); };
    hooks.showQuote = [this](const std::string& text) {
        PlayServices::instance().showMessageBox(this, 0, text, "DISMISS", "");
    };
    hooks.afterReaction = [] { PlayServices::instance().afterReaction(); };
    hooks.rewardNewGroup = true;
    const CombineRoad::Outcome outcome = CombineRoad::combine(currentFlow(), {nameOf(first), screenRect(first)},
                                                              {nameOf(second), screenRect(second)}, hooks, this);
    // A failed pair is shaken. NoLight lifts the blocker, so that a hint cannot leave the screen
    // locked, and queues both groups to close. Other outcomes need nothing here, and only Combined
    // returns true.
    switch (outcome) {
    case CombineRoad::Outcome::Failed:
        shake(first, second);
        break;
    case CombineRoad::Outcome::NoLight:
        removeTouchBlocker();
        queueCloseGroups();
        break;
    default:
        break;
    }
    return outcome == CombineRoad::Outcome::Combined;
}

// Both tiles get the same movement values except for the sign of the middle one.
void BaseGroupLandscapeGameWidget::shake(BaseElementImage* first, BaseElementImage* second)
{
    m_effects.addNamed(shakeName(1),
                       new EffectorWidgetMoveSin(first, ofPoint(15.0f, 0.0f, 0.0f), ofPoint(5.0f, 0.0f, 0.0f),
                                                 ofPoint(4.0f, 0.0f, 0.0f)),
                       true);
    m_effects.addNamed(shakeName(2),
                       new EffectorWidgetMoveSin(second, ofPoint(15.0f, 0.0f, 0.0f), ofPoint(-5.0f, 0.0f, 0.0f),
                                                 ofPoint(4.0f, 0.0f, 0.0f)),
                       true);
}

// Picking

void BaseGroupLandscapeGameWidget::elementTouchDown(BaseElementImage* tile, const ofPoint& point)
{
    if (tile == nullptr)
        return;
    // A press on the drag picture or on the hovered tile only clears up what is left over. No new
    // drag starts, so lifting the finger selects nothing.
    if (tile == m_dragPicture.get() || tile == m_hoverTarget.get()) {
        endDrag();
        clearHover();
        return;
    }
    // Whatever an earlier touch left behind (a hover it never released) is not this touch's.
    clearHover();
    endDrag();
    // No drag starts for a ghost; elementTouchUp() makes the offer when the finger lifts.
    if (isGhost(tile))
        return;
    // The wobble may have left the selected tile tilted. It is set upright before its corner is
    // converted for the drag picture.
    if (tile == m_selection.get())
        tile->setRotation(Angle::fromDegrees(0.0f));
    else
        onSelectionPressed(m_selection.get(), tile);
    for (int index = 1; index <= 2; ++index) {
        if (Effector* shake = m_effects.findNamed(shakeName(index))) {
            // Running the shake past its full length takes it to its end before removal, so the
            // tile is not picked up from a position halfway through the movement.
            shake->update(shake->getDuration() + ZTime::fromSeconds(1.0));
            m_effects.removeNamed(shakeName(index));
        }
    }
    m_dragPicture = createDragPicture(tile->getElement(), "drag");
    // The picture lies above everything under the finger and must not catch the touches itself.
    m_dragPicture->setTouchEnabled(false);
    m_dragOrigin = tile->convertPoint(ofPoint(0.0f, 0.0f, 0.0f), static_cast<const Widget*>(&m_dragLayer));
    m_dragPicture->setPosition(m_dragOrigin);
    m_dragPicture->setDelegate(this);
    const ofRectangle& bounds = tile->getBounds();
    // 0.15 is half of what kDragScale adds, so the larger picture stays centred on the tile. A
    // tile 100 wide at x = 200 gets a picture from 185 to 315, 15 more on each side. Moves are
    // added to this shifted origin.
    m_dragOrigin.x -= 0.15f * bounds.width;
    m_dragOrigin.y -= 0.15f * bounds.height;
    m_dragPicture->setRect(
        ofRectangle(m_dragOrigin.x, m_dragOrigin.y, kDragScale * bounds.width, kDragScale * bounds.height));
    m_dragPicture->onShow();
    m_dragLayer.addChild(m_dragPicture.get(), 0, true);
    m_dragLayer.setVisible(true);
    m_touchStart = point;
    m_pressedElement.reset(tile);
    // The tile stays in its panel and is only hidden while the picture stands in for it; endDrag()
    // shows it again.
    tile->setVisible(false);
    screenServices().playSound("element_click");
    dispatchZEvent("e_user_interaction", this, "{}");
    dispatchNamedEvent(kEventElementDown, this, static_cast<Widget*>(m_dragPicture.get()));
}

void BaseGroupLandscapeGameWidget::elementTouchMoved(BaseElementImage* tile, const ofPoint& point)
{
    if (!m_dragPicture)
        return;
    const ofPoint d(point.x - m_touchStart.x, point.y - m_touchStart.y, point.z - m_touchStart.z);
    m_dragPicture->setPosition(ofPoint(m_dragOrigin.x + d.x, m_dragOrigin.y + d.y, m_dragOrigin.z + d.z));
    if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) > FLT_EPSILON)
        dispatchNamedEvent(kEventElementDrag, this, static_cast<Widget*>(m_dragPicture.get()));

    // Visible group panels are searched before the search lists, left before right, and the first
    // hit ends the search. A better overlap on a later side is not considered.
    BaseElementImage* target = nullptr;
    float share = 0.0f;
    for (int side = 0; side < 2 && target == nullptr; ++side) {
        BaseGroupLandscapeWidgetElements* panel = panelsOf(side).second;
        if (panel != nullptr && panel->isVisible())
            target = panel->findOverlappedElement(m_dragPicture.get(), &share);
    }
    for (int side = 0; side < 2 && target == nullptr; ++side) {
        if (AlphabetWidget* list = searchListOf(side))
            target = list->findOverlappedElement(m_dragPicture.get(), &share);
    }
    // A search without a hit may still have written to share, so it is set to zero before the
    // comparison.
    if (target == nullptr)
        share = 0.0f;
    // The old hover goes when the target changes or the overlap is 0.3 or less. A share of exactly
    // 0.3 therefore is not a drop, while 0.31 on the same tile keeps it enlarged.
    if (target != m_hoverTarget.get() || share <= kDropOverlap)
        clearHover();
    if (target != nullptr && share > kDropOverlap && acceptsPair(target, m_dragPicture.get())) {
        m_hoverTarget.reset(target);
        target->setScale(kDragScale);
    }
}

AlphabetWidget* BaseGroupLandscapeGameWidget::searchListOf(int side) const
{
    PaneControllerWidget* panes = getPane(side);
    if (panes == nullptr || panes->getCurrentPane() != kSearchPanel)
        return nullptr;
    Widget* pane = panes->findPane(kSearchPanel);
    return pane != nullptr ? dynamic_cast<AlphabetWidget*>(pane->findChild("search", true)) : nullptr;
}

void BaseGroupLandscapeGameWidget::elementTouchUp(BaseElementImage* tile, const ofPoint& point)
{
    // Sent while the picture still exists; without a drag the event carries null.
    dispatchNamedEvent(kEventElementUp, this, static_cast<Widget*>(m_dragPicture.get()));
    // Only the drag of this touch has a hover to drop onto.
    BaseElementImage* hover = m_dragPicture ? m_hoverTarget.get() : nullptr;
    if (isGhost(tile)) {
        offerGhostElement(tile->getElement());
    } else if (hover != nullptr) {
        if (!isGhost(hover)) {
            // The pressed tile must still be referenced here, which is why endDrag() comes only at
            // the bottom. The tile dropped onto goes first, the dragged one second.
            combine(hover, m_pressedElement.get());
            clearSelection();
        } else {
            offerGhostElement(hover->getElement());
        }
    } else if (m_dragPicture) {
        const float dx = point.x - m_touchStart.x;
        const float dy = point.y - m_touchStart.y;
        const float w = m_dragPicture->getBounds().width;
        // A release nearer than the picture's width counts as a tap. For a tile 100 wide the
        // picture is 130, so the limit is 16900: moving by (120, 40) gives 16000 and is a tap,
        // (120, 60) gives 18000 and is a drag that missed.
        if (dx * dx + dy * dy >= w * w) {
            // A drag that ended away from any tile.
        } else if (m_selection.get() != nullptr && m_selection.get() == tile) {
            clearSelection();
        } else if (m_selection.get() != nullptr) {
            // With another tile already selected, a tap completes the pair, and the selection is
            // cleared whether or not they react.
            combine(m_selection.get(), m_pressedElement.get());
            clearSelection();
        } else {
            int listSide = -1;
            if (m_pressedElement.get() != nullptr) {
                const bool wasVisible = m_pressedElement.get()->isVisible();
                // The press hid this tile. It is shown for the length of the overlap check so that
                // the search list can find it under the picture, and then gets its former
                // visibility back.
                m_pressedElement.get()->setVisible(true);
                float share = 0.0f;
                for (int side = 0; side < 2 && listSide < 0; ++side) {
                    AlphabetWidget* list = searchListOf(side);
                    if (list != nullptr && list->findOverlappedElement(m_dragPicture.get(), &share) != nullptr)
                        listSide = side;
                }
                m_pressedElement.get()->setVisible(wasVisible);
            }
            const Game::ElementInfo* record = tile != nullptr ? tile->getElement() : nullptr;
            if (listSide >= 0 && record != nullptr) {
                // A tap in a search list opens the element's group on that side. The selection is
                // queued because the pane change has to finish before the group's own tile is
                // picked.
                showGroupNow(listSide, record->getGroup());
                queueSelect(nameOf(tile), listSide);
            } else {
                selectElement(tile);
            }
        }
    }
    clearHover();
    endDrag();
    m_dragLayer.setVisible(false);
}

void BaseGroupLandscapeGameWidget::elementTouchCancelled(BaseElementImage* tile)
{
    (void)tile;
    restTouch();
}

// Can be called with no drag running: each half does nothing when its pointer is null. The drag
// event without a picture tells listeners that the drag is over.
void BaseGroupLandscapeGameWidget::endDrag()
{
    if (m_dragPicture) {
        m_dragPicture->removeFromParent();
        m_dragPicture.reset();
        dispatchNamedEvent(kEventElementDrag, this);
    }
    if (m_pressedElement.get() != nullptr) {
        m_pressedElement.get()->setVisible(true);
        m_pressedElement.reset();
    }
}

void BaseGroupLandscapeGameWidget::clearHover()
{
    if (m_hoverTarget.get() != nullptr) {
        m_hoverTarget.get()->setScale(1.0f);
        m_hoverTarget.reset();
    }
}

void BaseGroupLandscapeGameWidget::selectElement(BaseElementImage* tile)
{
    // The old selection goes first, even if the new target turns out to be null, in which case
    // nothing is selected afterwards.
    clearSelection();
    m_selection.reset(selectionTarget(tile));
    if (m_selection.get() == nullptr)
        return;
    const ofRectangle& bounds = m_selection.get()->getBounds();
    auto* wobble = new EffectorImageRotateSin(m_selection.get(),
                                              ofPoint(bounds.width / 2.0f, bounds.height / 2.0f, 0.0f), 10.0f, 5.0f);
    m_selection.get()->setSelected(true);
    m_effects.addNamed(kSelectionEffect, wobble, true);
    // A tile outside both open-group panels gives -1 and leaves the last known side in place.
    if (const int side = sideOfTile(m_selection.get()); side >= 0)
        m_selectionSide = side;
    dispatchNamedEvent(kEventElementSelected, this, static_cast<Widget*>(m_selection.get()));
}

void BaseGroupLandscapeGameWidget::clearSelection()
{
    // The wobble is removed before the rotation is set back, as a running one would tilt the tile
    // again. The event is sent even when nothing was selected.
    m_effects.removeNamed(kSelectionEffect);
    if (m_selection.get() != nullptr) {
        m_selection.get()->setSelected(false);
        m_selection.get()->setRotation(Angle::fromDegrees(0.0f));
        m_selection.reset();
    }
    dispatchNamedEvent(kEventElementSelected, this);
}

// Search buttons

void BaseGroupLandscapeGameWidget::onButtonClicked(ZButton* button)
{
    if (button == nullptr)
        return;
    std::int32_t side = -1;
    if (button->getName() == "search_button_left")
        side = 0;
    else if (button->getName() == "search_button_right")
        side = 1;
    // An unknown button leaves side at -1, which has no pane. Clicks during a pane change are
    // dropped, not queued.
    PaneControllerWidget* panes = getPane(side);
    if (side < 0 || panes == nullptr || panes->isBusy())
        return;
    const std::string current = panes->getCurrentPane();
    // Leaving the hint goes back in the same way as leaving the search list, but sends no search
    // event.
    if (current == kHintPanel) {
        changePane(side, "back", kCrossfade);
    } else if (current == kSearchPanel) {
        changePane(side, "back", kCrossfade);
        dispatchNamedEvent("e_search_panel_close", this, &side);
    } else {
        changePane(side, kSearchPanel, kCrossfade);
        dispatchNamedEvent("e_search_panel_open", this, &side);
    }
}

// Ghosts

void BaseGroupLandscapeGameWidget::offerGhostElement(const Game::ElementInfo* element)
{
    if (element == nullptr)
        return;
    const std::uint64_t price = CombineRoad::nextGhostPrice();
    // Tags start at 1 because the quote boxes opened from combine() use 0; dialogClosed() finds no
    // purchase under 0 and ignores them.
    const unsigned tag = m_nextPurchaseTag++;
    // The price is kept with the offer, so the player pays the amount shown even if the next ghost
    // price changes before the answer.
    m_purchases[tag] = {element->getName(), price};
    PlayServices::instance().showMessageBox(this, tag, CombineRoad::ghostOfferText(element->getName()),
                                            "MESSAGEBOX_YES", "MESSAGEBOX_NO", std::to_string(price));
}

void BaseGroupLandscapeGameWidget::dialogClosed(Dialog* dialog, unsigned tag)
{
    auto found = m_purchases.find(tag);
    if (found == m_purchases.end())
        return;
    // Copied out before the erase, which destroys the entry. The offer is used up whatever the
    // answer, so a second close with the same tag buys nothing.
    const auto [name, price] = found->second;
    m_purchases.erase(found);
    const std::optional<int> result = PlayServices::instance().messageBoxResult(dialog);
    // Only the result 1 buys; a missing result compares unequal and counts as a refusal.
    if (result == 1) {
        if (GameFlow* flow = currentFlow())
            (void)flow->buyGhostElement(name, price);
    }
}
