// Touches on the portrait play field and the road of one combination: selection, drag,
// the checks in their order, the failure feedback and the hand-over to "Reaction".
#include "play/portrait/LayoutGroups.h"

#include "VimbleYorn/IVimbleGame.h"
#include "core/app/Application.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/app/ICommodity.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/events/MessageQueue.h"
#include "core/json/Json.h"
#include "core/localization/Localization.h"
#include "core/localization/QuoteManager.h"
#include "core/text/OfUtils.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameFlowServices.h"
#include "game/ReactionResult.h"
#include "game/ReactionSource.h"
#include "play/portrait/PortraitServices.h"
#include "play/reaction/CombineRoad.h"
#include "screens/ScreenServices.h"
#include "screens/ZMessageBox.h"

#include <cmath>

// Returns null for a null pane or an index outside the list, so the cleared pair (nullptr, -1)
// that selection, drag and hover hold when idle can be passed in unchecked. The pane keeps
// ownership of the picture.
ElementImage* LayoutGroups::pictureAt(GroupPane* pane, int index) const
{
    if (pane == nullptr || index < 0 || static_cast<std::size_t>(index) >= pane->pictures.size())
        return nullptr;
    return pane->pictures[static_cast<std::size_t>(index)].second.get();
}

// Searches the left pane first, then the right, in picture order, so where pictures overlap the
// earlier one wins. On a miss the outputs are set to nullptr and -1.
bool LayoutGroups::hitElement(const ofPoint& point, GroupPane*& pane, int& index)
{
    for (GroupPane* candidate : {&m_left, &m_right}) {
        if (candidate->isEmpty())
            continue;
        for (std::size_t i = 0; i < candidate->pictures.size(); ++i) {
            if (candidate->pictures[i].second->getRect().containsStrictly(point)) {
                pane = candidate;
                index = static_cast<int>(i);
                return true;
            }
        }
    }
    pane = nullptr;
    index = -1;
    return false;
}

bool LayoutGroups::isUsable(const std::string& name) const
{
    GameFlow* flow = PortraitServices::instance().getGameFlow();
    const Game* game = flow != nullptr ? flow->getCurrentGame() : nullptr;
    return game != nullptr && game->isElementAvailable(name);
}

void LayoutGroups::setPictureRotation(GroupPane* pane, int index, float degrees)
{
    if (ElementImage* picture = pictureAt(pane, index))
        picture->setRotation(Angle::fromDegrees(degrees));
}

// The rotation is reset first, because pane and index are the only way back to the picture.
void LayoutGroups::clearSelection()
{
    setPictureRotation(m_selectedPane, m_selectedIndex, 0.0f);
    m_selectedPane = nullptr;
    m_selectedIndex = -1;
    m_selectedName.clear();
}

// Forgets the drag and the hover but leaves m_dragPicture alone; the next drag that touchDown
// starts replaces it.
void LayoutGroups::endDrag()
{
    m_dragging = false;
    m_dragPane = nullptr;
    m_dragIndex = -1;
    m_hoverPane = nullptr;
    m_hoverIndex = -1;
}

// ---- touches

bool LayoutGroups::touchDown(const ofPoint& point)
{
    // While a transition runs the widgets are between two places, so presses, moves and releases
    // are all ignored.
    if (isTransitionRunning())
        return false;
    if (Layout::touchDown(point)) {
        m_childTookTouch = true;
        return true;
    }
    // touchUp reads this flag, so that a press taken by a child does not also count as a tap or a
    // drop.
    m_childTookTouch = false;
    if (isHintDialogShown() && m_hintDialog->getRect().contains(point))
        return false;
    // The tiles only get to know of the press here. A group is opened on release, in tapTile.
    if (!m_dragging)
        for (auto& [name, tile] : m_tiles)
            (void)tile->touchDown(point);

    GroupPane* pane = nullptr;
    int index = -1;
    if (!hitElement(point, pane, index))
        return false;
    const std::string name = pane->nameAt(index);
    if (!isUsable(name)) {
        askBuyGhost(name);
        return false;
    }
    // A tile lying over the picture wins: no drag starts, and the release then goes to tapTile.
    for (const auto& [group, tile] : m_tiles)
        if (tile->getRect().containsStrictly(point))
            return true;

    ElementImage& touched = *pane->pictures[static_cast<std::size_t>(index)].second;
    m_dragging = true;
    m_dragPane = pane;
    m_dragIndex = index;
    if (touched.getElement() != nullptr)
        m_dragPicture = std::make_unique<ElementImage>(touched.getElement());
    else
        m_dragPicture = std::make_unique<ElementImage>(name, std::string());
    m_dragPicture->setRect(touched.getRect());
    m_dragPicture->setAlpha(touched.getAlpha());
    m_dragPicture->setRotation(Angle::zero);
    m_dragPicture->setScale(1.2f);
    m_dragPicture->onShow();
    // Keeps the grip point inside the picture. With the picture at x 100 and a press at 130 the
    // offset is 30, so a move to 200 puts the copy at 170.
    m_dragOffset = ofPoint(point.x - touched.getRect().x, point.y - touched.getRect().y, 0.0f);
    dispatchZEvent("e_user_interaction", this, "{}");
    dispatchNamedEvent("event_element_down", this, static_cast<Widget*>(m_dragPicture.get()));
    return true;
}

void LayoutGroups::touchMoved(const ofPoint& point)
{
    if (isTransitionRunning())
        return;
    Layout::touchMoved(point);
    // Moves inside the open dialog do nothing; the first one outside closes it, and a running drag
    // then goes on with the same move.
    if (isHintDialogShown()) {
        if (m_hintDialog->getRect().contains(point))
            return;
        closeHintDialog();
    }
    if (!m_dragging) {
        for (auto& [name, tile] : m_tiles)
            tile->touchMoved(point);
        return;
    }
    m_dragPicture->setPosition(point.x - m_dragOffset.x, point.y - m_dragOffset.y);
    const ofRectangle& rect = m_dragPicture->getRect();
    // The centre of the dragged copy is tested, not the finger: a copy at x 170 with width 60 is
    // tested at 200. touchUp uses the same point, so the enlarged picture is the one a release
    // would hit.
    if (!hitElement(ofPoint(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f, 0.0f), m_hoverPane,
                    m_hoverIndex)) {
        m_hoverPane = nullptr;
        m_hoverIndex = -1;
    }
    dispatchNamedEvent("event_element_drag", this, static_cast<Widget*>(m_dragPicture.get()));
}

void LayoutGroups::touchUp(const ofPoint& point)
{
    if (isTransitionRunning())
        return;
    // A dialog that the release itself opens (the hints button) stays.
    const bool dialogWasShown = isHintDialogShown();
    Layout::touchUp(point);
    // Only a dialog that was open before the release and still is gets closed. A release inside it
    // ends here, one outside goes on to the normal handling.
    if (dialogWasShown && isHintDialogShown()) {
        const bool inside = m_hintDialog->getRect().contains(point);
        closeHintDialog();
        if (inside)
            return;
    }
    if (m_childTookTouch || wasReleaseHandledByChild()) {
        m_childTookTouch = false;
        return;
    }
    if (!m_dragging) {
        tapTile(point);
        return;
    }
    dispatchNamedEvent("event_group_layout_changed", this);
    const ofRectangle& rect = m_dragPicture->getRect();
    GroupPane* target = nullptr;
    int targetIndex = -1;
    if (hitElement(ofPoint(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f, 0.0f), target, targetIndex)) {
        const std::string targetName = target->nameAt(targetIndex);
        // Dropping the copy back on its own picture counts as a tap: it selects the picture,
        // deselects it if it was selected, or combines it with another one selected earlier.
        if (target == m_dragPane && targetIndex == m_dragIndex) {
            const bool nothingOrSame =
                m_selectedPane == nullptr || (m_selectedPane == target && m_selectedIndex == targetIndex);
            if (nothingOrSame) {
                if (isUsable(targetName))
                    selectElement(target, targetIndex);
                else
                    askBuyGhost(targetName);
            } else {
                // Copied first, because clearSelection resets both members before combine needs
                // them.
                GroupPane* selectedPane = m_selectedPane;
                const int selectedIndex = m_selectedIndex;
                clearSelection();
                combine(target, targetIndex, selectedPane, selectedIndex);
            }
        } else {
            GroupPane* dragPane = m_dragPane;
            const int dragIndex = m_dragIndex;
            clearSelection();
            // Only the target is checked, since touchDown starts no drag from an element that is
            // not usable.
            if (isUsable(targetName))
                combine(target, targetIndex, dragPane, dragIndex);
            else
                askBuyGhost(targetName);
        }
    }
    // Sent before endDrag, while the drag state still stands.
    if (m_dragPicture)
        dispatchNamedEvent("event_element_up", this, static_cast<Widget*>(m_dragPicture.get()));
    endDrag();
}

void LayoutGroups::tapTile(const ofPoint& point)
{
    // Each tile gets the release, hit or not, to match the press that touchDown gave them.
    for (auto& [name, tile] : m_tiles)
        tile->touchUp(point);
    for (const auto& [name, tile] : m_tiles) {
        if (tile->getRect().containsStrictly(point)) {
            // The name is copied because opening a group rebuilds m_tiles and with it the key that
            // name refers to. For the same reason the loop must not go on after the call.
            const std::string group = name;
            // True for a tap in the left half of the field: with the field at x 20 and 600 wide, a
            // tap at 250 gives 230 < 300.
            openGroup(group, point.x - m_field.x < m_field.width * 0.5f);
            return;
        }
    }
    // Both pane tiles are read even when a pane is closed, so they have to exist in each state.
    // What the tap closes is then decided by m_state.
    const bool onLeft = m_left.tile->getRect().contains(point);
    const bool onRight = !onLeft && m_right.tile->getRect().contains(point);
    if (!onLeft && !onRight)
        return;
    dispatchZEvent("e_user_interaction", this, "{}");
    if (onLeft) {
        if (m_state == GroupsLayoutState::LeftOpen)
            closeLeft();
        else if (m_state == GroupsLayoutState::BothOpen)
            closeLeftOfTwo();
    } else {
        if (m_state == GroupsLayoutState::RightOpen)
            closeRight();
        else if (m_state == GroupsLayoutState::BothOpen)
            closeRightOfTwo();
    }
    PortraitServices::instance().playSound("group_close");
}

// Drops the drag without combining and without event_element_up.
void LayoutGroups::touchCancelled(const ofPoint& point)
{
    (void)point;
    if (!isTransitionRunning() && m_dragging)
        endDrag();
}

// ---- the road

void LayoutGroups::selectElement(GroupPane* pane, int index)
{
    dispatchZEvent("e_user_interaction", this, "{}");
    // Picking the selected picture again deselects it; a null pane clears the selection too.
    if (pane == nullptr || (pane == m_selectedPane && index == m_selectedIndex)) {
        clearSelection();
    } else {
        // Only one picture wiggles at a time.
        setPictureRotation(m_selectedPane, m_selectedIndex, 0.0f);
        m_selectedPane = pane;
        m_selectedIndex = index;
        m_selectedName = pane->nameAt(index);
        setPictureRotation(pane, index, 0.0f);
    }
    PortraitServices::instance().playSound("element_click");
}

// Hands both pieces and a set of hooks to CombineRoad and returns true only for the outcome
// Combined. On Failed both pictures start to wiggle; other outcomes return false without it.
bool LayoutGroups::combine(GroupPane* paneA, int indexA, GroupPane* paneB, int indexB)
{
    // The map is keyed by picture address, so entries of the last failure go before a new attempt,
    // even one that stops at a null pane.
    m_wobble.clear();
    if (paneA == nullptr || paneB == nullptr)
        return false;
    PortraitServices& services = PortraitServices::instance();
    CombineRoad::Hooks hooks;
    hooks.playSound = [&services](const std::string& name) { services.playSound(name); };
    hooks.playVoice = [&services](const std::string& name) { services.playVoice(name); };
    // Without a quote manager the road gets an empty Quote.
    hooks.randomQuote = [&services](const std::string& key) {
        const QuoteManager* quotes = services.getQuoteManager();
        return quotes != nullptr ? quotes->randomQuote(key) : Quote();
    };
    hooks.gameId = [&services] { return services.getGameID(); };
    hooks.showQuote = [this, &services](const std::string& text) {
        (void)services.showMessageBox(this, 0, text, "DISMISS", "");
    };
    hooks.afterReaction = [] {
        if (IVimbleGame* product = getVimbleGame())
            product->onReactionDone();
    };
    const ElementImage* pictureA = pictureAt(paneA, indexA);
    const ElementImage* pictureB = pictureAt(paneB, indexB);
    // The name and place of each piece are read before the road runs. A missing picture gives an
    // empty rectangle.
    const CombineRoad::Piece first{paneA->nameAt(indexA), pictureA != nullptr ? pictureA->getRect() : ofRectangle()};
    const CombineRoad::Piece second{paneB->nameAt(indexB), pictureB != nullptr ? pictureB->getRect() : ofRectangle()};
    const CombineRoad::Outcome outcome = CombineRoad::combine(services.getGameFlow(), first, second, hooks, this);
    if (outcome != CombineRoad::Outcome::Failed)
        return outcome == CombineRoad::Outcome::Combined;
    // Each picture gets its own random value between 0 and 2π, so the two do not wiggle in step.
    // drawPane looks the entries up by address.
    for (const ElementImage* picture : {pictureA, pictureB})
        if (picture != nullptr)
            m_wobble[picture] = Wobble{0.0f, ofRandom(0.0f, static_cast<float>(2.0 * M_PI))};
    m_wobbleClock = 0.0;
    return false;
}

// Opens a yes/no offer for an element the current game knows. The offer is stored under a new tag,
// and dialogClosed finds it again by that tag.
void LayoutGroups::askBuyGhost(const std::string& element)
{
    PortraitServices& services = PortraitServices::instance();
    GameFlow* flow = services.getGameFlow();
    const Game* game = flow != nullptr ? flow->getCurrentGame() : nullptr;
    if (game == nullptr || game->findElement(element) == nullptr)
        return;
    // The price is fixed once and kept with the offer, so the player pays the price shown in the
    // box, whatever the next price is by then.
    const std::uint64_t price = CombineRoad::nextGhostPrice();
    const unsigned tag = m_nextOfferTag++;
    m_ghostOffers[tag] = GhostOffer{element, price};
    if (ZMessageBox* box =
            services.showMessageBox(this, tag, CombineRoad::ghostOfferText(element), "MESSAGEBOX_YES", "MESSAGEBOX_NO"))
        box->setPrice(std::to_string(price));
}

// Tags without a stored offer belong to other dialogs and are ignored.
void LayoutGroups::dialogClosed(Dialog* dialog, unsigned tag)
{
    const auto offer = m_ghostOffers.find(tag);
    if (offer == m_ghostOffers.end())
        return;
    // Copied before the erase, which destroys the entry. Erasing before the answer is looked at
    // means an offer is used up by yes and no alike.
    const GhostOffer taken = offer->second;
    m_ghostOffers.erase(offer);
    const auto* box = dynamic_cast<ZMessageBox*>(dialog);
    // Only result 1 of a ZMessageBox buys; with any other result the offer is simply dropped.
    if (box == nullptr || box->getResult() != 1)
        return;
    if (GameFlow* flow = PortraitServices::instance().getGameFlow())
        (void)flow->buyGhostElement(taken.element, taken.price);
}
