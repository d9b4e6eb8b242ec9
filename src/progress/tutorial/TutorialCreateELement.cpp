/*
 * Leads the player through combining two elements and then to the group that holds the new one.
 * m_state is 0 while the recipe is taught, 1 after a reaction, 2 when the lesson may end and 999
 * once finishIfDone() has ended it. Events unsettle the condition, and step() then picks the
 * portrait or landscape path, which reads the open groups and the selection afresh and places the
 * arrows that fit. Both paths call finishIfDone() only when their play screen is present, and
 * before placing recipe arrows, because it also decides which texts are used.
 */
#include "progress/tutorial/TutorialCreateELement.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/localization/Localization.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "play/groups/BaseGroupLandscapeWidgetElements.h"
#include "play/groups/GroupImage.h"
#include "play/groups/GroupLandscapeWidgetGroups.h"
#include "play/landscape/BaseGroupLandscapeGameWidget.h"
#include "play/pictures/BaseElementImage.h"
#include "play/pictures/ElementImage.h"
#include "play/portrait/LayoutGroups.h"
#include "progress/ProgressServices.h"
#include "progress/tutorial/ATutorial.h"
#include "progress/tutorial/TurorialMng.h"
#include "progress/tutorial/TutorialPopup.h"
#include "screens/IPlanetScreen.h"
#include "screens/PaneControllerWidget.h"

#include <tinyxml.h>

namespace {

constexpr char kMainGame[] = "main_game_1";
constexpr char kPlayScreen[] = "Groups";
constexpr char kGamePane[] = "game";
constexpr char kArrowExpand[] = "arrow_group_expand";
constexpr char kArrowCollapse[] = "arrow_group_collapse";
constexpr char kArrowElement[] = "arrow_element";
constexpr char kArrowGoal[] = "arrow_goal";
constexpr char kNoteNewElement[] = "TUTORIAL_NOTE_NEW_ELEMENT";
constexpr char kTapElement[] = "TUTORIAL_TAP_ELEMENT";
constexpr char kGoal[] = "TUTORIAL_GOAL";
// expandText() and collapseText() may add "_L" or "_R" to these two keys.
constexpr char kExpand[] = "TUTORIAL_TAP_GROUP_TO_EXPAND";
constexpr char kCollapse[] = "TUTORIAL_TAP_GROUP_TO_COLLAPSE";
// The status bar's element counter, where the landscape goal arrow points.
constexpr char kGoalCounter[] = "status_bar_elements";

const ofPoint kNoOffset(0.0f, 0.0f, 0.0f);
const ofPoint kGoalOffset(50.0f, -5.0f, 0.0f);

GameFlow* gameFlow()
{
    return ProgressServices::instance().getGameFlow();
}

Game* currentGame()
{
    GameFlow* flow = gameFlow();
    return flow != nullptr ? flow->getCurrentGame() : nullptr;
}

// A rectangle in the screen's field moved by the origin of its "game" widget.
ofRectangle moved(const ofRectangle& rect, const ofPoint& origin)
{
    // Only the corner moves: a tile at 10, 20 in a field at 0, 100 is marked at 10, 120 with its
    // size unchanged.
    return ofRectangle(rect.x + origin.x, rect.y + origin.y, rect.width, rect.height);
}

void readAttribute(const TiXmlElement* element, const char* name, std::string& into)
{
    // A missing attribute leaves the target as it was.
    if (const char* text = element->Attribute(name))
        into = text;
}

} // namespace

TutorialCreateELement::TutorialCreateELement()
{
    // Each of these can change which arrow is right or where it belongs, and processEvent()
    // unsettles the condition for it. The base destructor leaves them all again.
    listen(kEventElementSelected);
    listen(kEventElementReaction);
    listen(kEventWidgetDidChange);
    listen(kEventGroupLayoutChanged);
}

void TutorialCreateELement::load(const TiXmlElement* element)
{
    if (element != nullptr) {
        readAttribute(element, "final_element", m_finalElement);
        readAttribute(element, "first_element", m_firstElement);
        readAttribute(element, "second_element", m_secondElement);
        readAttribute(element, "first_group", m_firstGroup);
        readAttribute(element, "second_group", m_secondGroup);
    }
    TutorialCondition::load(element);
}

void TutorialCreateELement::reset()
{
    TutorialCondition::reset();
    // Starting as busy makes stepLandscape() see a page that has just come to rest, so it takes
    // one extra pass before it shows the first group arrow.
    m_leftPageWasBusy = true;
}

void TutorialCreateELement::finish()
{
    // Sets the state alone: unlike finishIfDone() it saves no game, sets no configuration value
    // and sends no event.
    m_state = kDone;
}

bool TutorialCreateELement::processEvent(Event* event)
{
    GameFlow* flow = gameFlow();
    // Outside the main game the arrows go at once instead of staying until the next check.
    if (flow == nullptr || flow->getCurrentGameName() != kMainGame)
        getPopup().hideAll();
    // Only state 0 moves on, so a later reaction cannot take a lesson in state 2 or 999 back to 1.
    if (m_state == 0 && event != nullptr && event->name == kEventElementReaction)
        m_state = 1;
    return TutorialCondition::processEvent(event);
}

void TutorialCreateELement::step()
{
    if (isLandscape())
        stepLandscape();
    else
        stepPortrait();
}

// The portrait screen shows its groups in one column: only the landscape halves have a side
// to name.
std::string TutorialCreateELement::expandText(char side) const
{
    // Side 'L' gives "TUTORIAL_TAP_GROUP_TO_EXPAND_L" in landscape when the language has sided
    // texts, and the key without a suffix otherwise.
    return m_sidedTexts && isLandscape() ? std::string(kExpand) + "_" + side : std::string(kExpand);
}

std::string TutorialCreateELement::collapseText(char side) const
{
    return m_sidedTexts && isLandscape() ? std::string(kCollapse) + "_" + side : std::string(kCollapse);
}

void TutorialCreateELement::showPlanetArrow()
{
    Widget* screen = currentScreen();
    const auto* planet = dynamic_cast<const IPlanetScreen*>(screen);
    // The cast gives null for a missing screen too, so this test covers both cases. While the
    // appear animation runs the condition stays unsettled, and the next check tries again.
    if (planet == nullptr || m_state != 1 || !planet->isAppearAnimFinished())
        return;
    Widget* back = screen->findChild("back", true);
    if (back == nullptr)
        return;
    // The screen's own tutorials point the way back on the first visits: a second arrow at the
    // same button would stand beside theirs.
    for (const std::unique_ptr<ATutorial>& tutorial : TurorialMng::getInstance().getTutorials())
        if (tutorial->isActive() && !tutorial->isComplete())
            return;
    getPopup().show(kArrowExpand, kNoteNewElement, TutorialPopup::kDown, back, kNoOffset);
    m_settled = true;
}

bool TutorialCreateELement::finishIfDone()
{
    // A language without the sided texts gets the plain ones everywhere.
    const Localization* texts = Localization::instance();
    // The left expand text stands for all four sided ones, so a language has to provide them
    // together. Without a Localization the sided keys are used.
    m_sidedTexts = texts == nullptr || !texts->getText(std::string(kExpand) + "_L", true).empty();

    const Game* game = currentGame();
    // Still in state 0 with the final element already there means that there is nothing left to
    // teach, so the recipe and the new-element arrow are both skipped.
    if (game != nullptr && m_state == 0 && game->isElementAvailable(m_finalElement))
        m_state = 2;
    if (m_state != 2)
        return false;
    m_settled = true;
    // Set before the save and the event below, so that both happen with the state at 999. It also
    // makes the ending run once, since a further call finds a state other than 2.
    m_state = kDone;
    getPopup().hideAll();
    saveCurrentGame();
    Application* application = Application::instance();
    if (Config* config = application != nullptr ? application->getConfig() : nullptr)
        config->setUInt(cfg::kTutorialComplete, 1);
    dispatchNamedEvent(kEventTutorialComplete, this);
    return true;
}

void TutorialCreateELement::stepPortrait()
{
    showPlanetArrow();
    auto* screen = dynamic_cast<LayoutGroups*>(currentScreen());
    // Elsewhere the step waits, unsettled, for the play screen.
    if (screen == nullptr || screen->getLayoutName() != kPlayScreen)
        return;
    const Widget* field = screen->findChild(kGamePane, true);
    // Tile and picture rectangles are relative to this widget, so its position is added to each of
    // them. Without the widget they are used as they are.
    const ofPoint origin = field != nullptr ? field->getPosition() : kNoOffset;
    if (finishIfDone())
        return;
    if (m_state == 1)
        portraitNewElement(*screen, origin, currentGame());
    else if (m_state == 0)
        portraitRecipe(*screen, origin);
}

void TutorialCreateELement::portraitNewElement(LayoutGroups& screen, const ofPoint& origin, Game* game)
{
    const bool paneOpen = !screen.getLeftPane().isEmpty() || !screen.getRightPane().isEmpty();
    GroupImage* marked = nullptr;
    if (game != nullptr) {
        // The first tile with a count other than 0 gets the arrow; further marked groups are not
        // pointed at.
        for (const auto& [group, tile] : screen.getGroupTiles()) {
            if (game->getCount(group) != 0) {
                marked = tile.get();
                break;
            }
        }
    }
    if (marked == nullptr) {
        // Opening the marked group takes its mark away before the step can see the open
        // pane; an open group then means the player has looked, and the next check finishes.
        if (paneOpen)
            m_state = 2;
        return;
    }
    getPopup().showAtRect(kArrowExpand, kNoteNewElement, TutorialPopup::kLeft, moved(marked->getRect(), origin),
                          kNoOffset, nullptr);
    m_settled = true;
    // With a pane already open the arrow just placed is taken away again. The condition stays
    // settled here, so finishIfDone() gets its turn after the next event.
    if (paneOpen) {
        getPopup().hideAll();
        m_state = 2;
    }
}

void TutorialCreateELement::portraitRecipe(LayoutGroups& screen, const ofPoint& origin)
{
    const GroupPane& left = screen.getLeftPane();
    const GroupPane& right = screen.getRightPane();
    const std::string& l = left.groupName();
    const std::string& r = right.groupName();
    TutorialPopup& popup = getPopup();
    // A group without a tile on the screen gets no arrow, but its case is still recorded and the
    // step still settles.
    auto atTile = [&](const char* id, const std::string& text, int direction, const std::string& group) {
        if (const GroupImage* tile = screen.findGroupTile(group))
            popup.showAtRect(id, text, direction, moved(tile->getRect(), origin), kNoOffset, nullptr);
    };
    // The pane must be open, since its tile is used without a test; the branches below choose only
    // a pane with a group in it.
    auto atPane = [&](const GroupPane& pane, const std::string& text, int direction) {
        popup.showAtRect(kArrowCollapse, text, direction, moved(pane.tile->getRect(), origin), kNoOffset, nullptr);
    };

    // The order of the tests carries the lesson. With first group A and second group B, two closed
    // panes point at A; A alone points at B, on the side still free; A and B together, either way
    // round, point at the elements; anything else asks for a pane to be closed.
    if (l.empty() && r.empty()) {
        m_portraitCase = kBothClosed;
        atTile(kArrowExpand, expandText('L'), TutorialPopup::kLeft, m_firstGroup);
    } else if (l == m_firstGroup && r.empty()) {
        m_portraitCase = kFirstOpen;
        atTile(kArrowExpand, expandText('R'), TutorialPopup::kRight, m_secondGroup);
    } else if (r == m_firstGroup && l.empty()) {
        m_portraitCase = kFirstOpen;
        atTile(kArrowExpand, expandText('L'), TutorialPopup::kLeft, m_secondGroup);
    } else if ((l == m_firstGroup && r == m_secondGroup) || (l == m_secondGroup && r == m_firstGroup)) {
        m_portraitCase = kBothOpen;
        // With one group in both panes the first element is taken from the left one.
        const GroupPane& firstPane = l == m_firstGroup ? left : right;
        const GroupPane& secondPane = r == m_secondGroup ? right : left;
        // The selection tells which half of the recipe is next: until the first element is picked
        // the arrow stands at it, afterwards at the second one in the other pane.
        const bool firstPicked = screen.isSelectedElement(m_firstElement);
        const GroupPane& pane = firstPicked ? secondPane : firstPane;
        if (const ElementImage* picture = findElementImageInPane(pane, firstPicked ? m_secondElement : m_firstElement))
            popup.showAtRect(kArrowElement, kTapElement, TutorialPopup::kUp, moved(picture->getRect(), origin),
                             kNoOffset, nullptr);
    } else {
        m_portraitCase = kWrongOpen;
        // A pane showing the first group is kept and the other one is closed. With two wrong
        // groups the left pane goes first; a later step then finds the left one empty and asks for
        // the right one.
        if (l == m_firstGroup)
            atPane(right, collapseText('R'), TutorialPopup::kRight);
        else if (r == m_firstGroup)
            atPane(left, collapseText('L'), TutorialPopup::kLeft);
        else if (l.empty())
            atPane(right, collapseText('R'), TutorialPopup::kRight);
        else
            atPane(left, collapseText('L'), TutorialPopup::kLeft);
    }
    // Holds for all the cases, even when no arrow could be placed: the next look at the panes
    // waits for an event.
    m_settled = true;
}

void TutorialCreateELement::stepLandscape()
{
    showPlanetArrow();
    auto* field = dynamic_cast<BaseGroupLandscapeGameWidget*>(findOnScreen(kGamePane));
    // Pane 0 is the left page and pane 1 the right one. Each lookup passes a null on to the next,
    // so the single test of the four lists below covers a gap anywhere in the chain.
    PaneControllerWidget* leftPage = field != nullptr ? field->getPane(0) : nullptr;
    PaneControllerWidget* rightPage = field != nullptr ? field->getPane(1) : nullptr;
    Widget* leftGame = leftPage != nullptr ? leftPage->findPane(kGamePane) : nullptr;
    Widget* rightGame = rightPage != nullptr ? rightPage->findPane(kGamePane) : nullptr;
    auto* e1 = leftGame != nullptr
                   ? dynamic_cast<BaseGroupLandscapeWidgetElements*>(leftGame->findChild("elements", false))
                   : nullptr;
    auto* g1 =
        leftGame != nullptr ? dynamic_cast<GroupLandscapeWidgetGroups*>(leftGame->findChild("groups", false)) : nullptr;
    auto* e2 = rightGame != nullptr
                   ? dynamic_cast<BaseGroupLandscapeWidgetElements*>(rightGame->findChild("elements", false))
                   : nullptr;
    auto* g2 = rightGame != nullptr ? dynamic_cast<GroupLandscapeWidgetGroups*>(rightGame->findChild("groups", false))
                                    : nullptr;
    // A field that is not all there waits, unsettled, for the next check.
    if (e1 == nullptr || g1 == nullptr || e2 == nullptr || g2 == nullptr)
        return;
    if (finishIfDone())
        return;
    TutorialPopup& popup = getPopup();

    if (m_state == 1) {
        Game* game = currentGame();
        for (const std::string& group : g1->getGroupNames()) {
            if (game == nullptr || game->getCount(group) == 0)
                continue;
            // An arrow placed while the page or its group list is still moving would point at a
            // spot the group is about to leave, so the step stays unsettled and tries again.
            if (leftPage->isBusy() || !g1->isVisible() || g1->isAnimating() || g1->isLayoutDirty()) {
                m_settled = false;
                return;
            }
            popup.showAtWidget(kArrowExpand, kNoteNewElement, TutorialPopup::kLeft, g1->findChild(group, true),
                               kNoOffset);
            m_settled = true;
            // Showing the arrow is enough here, while the portrait path waits for an open pane.
            // The next event lets finishIfDone() end the lesson, and the configuration value is
            // already set without waiting for that.
            m_state = 2;
            Application* application = Application::instance();
            if (Config* config = application != nullptr ? application->getConfig() : nullptr)
                config->setUInt(cfg::kTutorialComplete, 1);
            return;
        }
        // No mark left: the new element's group was opened before the arrow could show.
        if (e1->isVisible() || e2->isVisible()) {
            m_state = 2;
            m_settled = false;
            return;
        }
        // No group is marked and no element list is open, so there is nothing to point at until an
        // event arrives.
        m_settled = true;
        return;
    }
    if (m_state != 0)
        return;

    const bool leftBusy = leftPage->isBusy();
    const bool leftOnGame = leftPage->getCurrentPane() == kGamePane;
    const bool leftElementsReady = !leftBusy && e1->isVisible() && leftOnGame;
    const bool leftGroupsReady = !leftBusy && g1->isVisible() && leftOnGame;
    const bool leftShowsFirst = e1->getGroupName() == m_firstGroup;
    // The right half gets its arrows only when the left one rests on the first group and was
    // already at rest in the previous pass.
    const bool rightSideAllowed = leftElementsReady && leftShowsFirst && !m_leftPageWasBusy;

    // The goal and the first group are shown together, so two arrows may stand on the screen at
    // once.
    if (leftGroupsReady && !m_leftPageWasBusy) {
        popup.showAtWidget(kArrowGoal, kGoal, TutorialPopup::kUp, findOnScreen(kGoalCounter), kGoalOffset);
        popup.showAtWidget(kArrowExpand, expandText('L'), TutorialPopup::kLeft, g1->findChild(m_firstGroup, true),
                           kNoOffset);
    } else if (leftElementsReady && !leftShowsFirst) {
        popup.showAtWidget(kArrowCollapse, collapseText('L'), TutorialPopup::kLeft, e1->findChild("group", true),
                           kNoOffset);
    }
    // The arrows are worked out again once the page has come to rest.
    if (m_leftPageWasBusy && !leftBusy) {
        m_leftPageWasBusy = false;
        m_settled = false;
        return;
    }
    m_leftPageWasBusy = leftBusy;
    if (!rightSideAllowed) {
        m_settled = true;
        return;
    }

    const bool rightElementsShown = !rightPage->isBusy() && e2->isVisible();
    const bool rightOnGame = rightPage->getCurrentPane() == kGamePane;
    if (rightElementsShown && e2->getGroupName() == m_secondGroup) {
        const BaseElementImage* picked = field->getSelection();
        const std::string pickedName = picked != nullptr ? picked->getElementName() : std::string();
        // With nothing picked, or with an element other than the first, the arrow stays on the
        // left page.
        if (picked == nullptr || pickedName != m_firstElement)
            popup.showAtWidget(kArrowElement, kTapElement, TutorialPopup::kLeft, e1->findElementWidget(m_firstElement),
                               kNoOffset);
        else if (pickedName != m_secondGroup)
            popup.showAtWidget(kArrowElement, kTapElement, TutorialPopup::kRight,
                               e2->findElementWidget(m_secondElement), kNoOffset);
    } else if (rightElementsShown) {
        // The right page shows a group that is not the second one, so it has to be closed before
        // the second group can be opened there.
        if (rightOnGame)
            popup.showAtWidget(kArrowCollapse, collapseText('R'), TutorialPopup::kRight, e2->findChild("group", true),
                               kNoOffset);
    } else if (rightOnGame) {
        popup.showAtWidget(kArrowExpand, expandText('R'), TutorialPopup::kRight, g2->findChild(m_secondGroup, true),
                           kNoOffset);
    }
    m_settled = true;
}
