// The three hints of the portrait play screen and the hint dialog they are chosen from.
#include "play/portrait/LayoutGroups.h"

#include "core/events/EventBus.h"
#include "core/events/MessageQueue.h"
#include "core/time/Random.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicReactionInfo.h"
#include "goods/hints/HintDialog.h"
#include "play/hint/LayoutHint1.h"
#include "play/portrait/PortraitServices.h"
#include "render/widgets/WidgetServices.h"
#include "screens/ScreenServices.h"

#include <string>
#include <vector>

namespace {

constexpr int kHintDialogZ = 105;
// How far the dialog may stick out over either side of the screen.
constexpr float kEdgeOverhang = 10.0f;

} // namespace

bool LayoutGroups::isHintDialogShown() const
{
    return m_hintDialog != nullptr && m_hintDialog->getParent() != nullptr;
}

void LayoutGroups::closeHintDialog()
{
    if (!isHintDialogShown())
        return;
    Dialog* dialog = m_hintDialog.get();
    dialog->getParent()->removeChild(dialog);
    dialog->onDeactivate();
    dialog->onHide();
}

void LayoutGroups::toggleHintDialog()
{
    if (m_hintDialog == nullptr)
        m_hintDialog = makeHintDialog();
    if (m_hintDialog == nullptr)
        return;
    if (isHintDialogShown()) {
        closeHintDialog();
        return;
    }
    Dialog& dialog = *m_hintDialog;
    dialog.onShow();
    placeHintDialog(dialog);
    dialog.fitToChildren(false);
    addChild(&dialog, kHintDialogZ);
}

void LayoutGroups::placeHintDialog(Widget& dialog)
{
    Widget* anchor = dialog.findChild("anchor");
    Widget* button = findChild("hints", true);
    if (anchor == nullptr || button == nullptr)
        return;
    const ofRectangle& bounds = button->getBounds();
    const ofPoint top = button->convertPointTo(ofPoint(bounds.x + bounds.width * 0.5f, bounds.y, 0.0f), this);
    const ofPoint anchorAt = anchor->convertPointTo(ofPoint(0.0f, 0.0f, 0.0f), &dialog);
    ofPoint p(top.x - anchorAt.x, top.y - anchorAt.y, 0.0f);
    Widget* tail = dialog.findChild("bkg_tail");
    const Widget* background = dialog.findChild("bkg");
    const float backgroundWidth = background != nullptr ? background->getRect().width : 0.0f;
    const float screenWidth = widgetServices().getVirtualWidth();
    if (p.x < -kEdgeOverhang) {
        if (tail != nullptr)
            tail->setPosition(anchorAt.x + p.x, tail->getRect().y);
        p.x = -kEdgeOverhang;
    } else if (p.x + backgroundWidth + kEdgeOverhang > screenWidth) {
        const float placed = screenWidth - backgroundWidth + kEdgeOverhang;
        // The tail keeps pointing at the button: it moves by as much as the dialog had to.
        if (tail != nullptr)
            tail->setPosition(anchorAt.x + p.x - placed, tail->getRect().y);
        p.x = placed;
    }
    dialog.setPosition(p);
}

std::string LayoutGroups::pickHintElement(const LogicReactionInfo& reaction,
                                          const std::function<bool(const std::string&)>& isOpened)
{
    const std::vector<std::string>& results = reaction.getResults().names();
    if (results.empty())
        return std::string();
    for (const std::string& name : results)
        if (!isOpened(name))
            return name;
    return results[Random::next() % results.size()];
}

void LayoutGroups::hintSelected(int hint)
{
    GameFlow* flow = PortraitServices::instance().getGameFlow();
    if (flow == nullptr)
        return;
    if (flow->getHintCount(hint) == 0) {
        screenServices().changeLayout("Shop", "");
        return;
    }
    if (showHint(hint))
        spendHint(hint);
}

void LayoutGroups::spendHint(int hint)
{
    if (hint >= 1 && hint <= 3)
        dispatchNamedEvent("use_hint_" + std::to_string(hint), this);
    if (GameFlow* flow = PortraitServices::instance().getGameFlow())
        flow->useHint(hint);
}

bool LayoutGroups::showHint(int hint)
{
    PortraitServices& services = PortraitServices::instance();
    GameFlow* flow = services.getGameFlow();
    Game* game = flow != nullptr ? flow->getCurrentGame() : nullptr;
    const LogicReactionInfo reaction = flow != nullptr ? flow->findPossibleReactions() : LogicReactionInfo();
    const auto groupOf = [game](const std::string& element) {
        const Game::ElementMap& visible = game->getVisibleElements();
        const auto found = visible.find(element);
        return found != visible.end() && found->second != nullptr ? found->second->getGroup() : std::string();
    };
    // A reaction of one element with itself lists it twice; a single source stands for both.
    const std::vector<std::string>& sources = reaction.getSources().names();
    const std::string first = sources.empty() ? std::string() : sources.front();
    const std::string second = sources.size() > 1 ? sources[1] : first;
    // A pair whose groups are not on the field cannot be shown either.
    const bool pairShown = game != nullptr && !first.empty() && !groupOf(first).empty() && !groupOf(second).empty();
    if (!pairShown || reaction.getResults().isEmpty()) {
        const bool puzzle = game != nullptr && game->getGameType() == "puzzle";
        (void)services.showMessageBox(nullptr, 0, puzzle ? "HINT_PUZZLE_DEADEND" : "HINT_NO_ELEMENTS_CANT_DO",
                                      "DISMISS", "");
        return false;
    }
    switch (hint) {
    case 3:
        m_pendingA = first;
        m_pendingB = second;
        m_requestA = groupOf(first);
        m_requestB = groupOf(second);
        // Spent when the pair made its reaction: a refusal (no light, no room) keeps it.
        m_pendingHint = 3;
        resolveGroupRequest();
        // The step just started ends on the next frame, and with the groups already open the
        // pending pair is combined then. Before the opening there is nothing to end.
        if (isTransitionRunning() || m_state != GroupsLayoutState::None)
            m_end = 1.0;
        return false;
    case 2:
        m_requestA = groupOf(first);
        m_requestB = groupOf(second);
        // Only the groups open: finding the pair in them and combining it is left to the player.
        resolveGroupRequest();
        if (!isTransitionRunning() && m_requestA.empty() && m_requestB.empty()) {
            if (m_pendingHint == 2)
                m_pendingHint = 0;
            return true;
        }
        // Spent once the groups are open.
        m_pendingHint = 2;
        return false;
    case 1: {
        const Game::ElementMap& opened = game->getOpenedElements();
        const std::string element =
            pickHintElement(reaction, [&opened](const std::string& name) { return opened.contains(name); });
        screenServices().messageQueue().addMessage(LayoutHint1::kElementMessage, element);
        screenServices().changeLayout("Hint1", "");
        break;
    }
    default:
        break;
    }
    return true;
}

std::unique_ptr<Dialog> LayoutGroups::makeHintDialog()
{
    auto dialog = std::make_unique<HintDialog>(std::string());
    dialog->setHintUser(this);
    return dialog;
}
