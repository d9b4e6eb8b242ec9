/*
 * Runs the portrait assembly screen as a two-step pick: a slot becomes the target, then a tapped
 * element goes into it. Clicks reach processEvent as slot events, which set m_targetSlot and bring
 * the alphabet in; elementTouchUp then fills that slot and clears both states. The hint bubble is
 * a separate toggle, driven by a command, by the use of a hint or by a touch outside it. The
 * bubble counts as shown while it has a parent, so no flag has to be kept in step.
 */
#include "artifacts/ArtifactsPortraitLayout.h"

#include "artifacts/FiftyFiftyHintControl.h"
#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/events/EventBus.h"
#include "goods/hints/HintDialog.h"
#include "goods/hints/HintItem.h"
#include "play/pictures/BaseElementImage.h"
#include "play/slots/ElementSlot.h"
#include "render/widgets/WidgetServices.h"

#include <algorithm>

namespace {

void postList(const char* name, void* sender, const char* entry)
{
    // The event carries a pointer to this local list, so a listener may read it only while the
    // dispatch runs.
    std::vector<std::string> list{entry};
    dispatchNamedEvent(name, sender, &list);
}

} // namespace

ArtifactsPortraitLayout::ArtifactsPortraitLayout() : m_hintBubble(std::make_unique<HintDialog>(kHintBubble))
{
}

ArtifactsPortraitLayout::~ArtifactsPortraitLayout()
{
    // The member owns the bubble and addChild gets only a raw pointer, so the bubble leaves its
    // parent before the member is destroyed.
    if (m_hintBubble != nullptr)
        m_hintBubble->removeFromParent();
}

void ArtifactsPortraitLayout::onShow()
{
    ArtifactsLayout::onShow();
    // A target left from the last showing would otherwise receive the first tapped element.
    m_targetSlot = nullptr;
    listen("event_hint_use");
    listen(FiftyFiftyHintControl::kShowAlphabetEvent);
}

void ArtifactsPortraitLayout::onHide()
{
    // Closes the bubble without the "bar_pane" event that toggleHintDialog posts.
    if (isHintBubbleShown()) {
        m_hintBubble->removeFromParent();
        m_hintBubble->onHide();
    }
    ArtifactsLayout::onHide();
}

bool ArtifactsPortraitLayout::isHintBubbleShown() const
{
    return m_hintBubble != nullptr && m_hintBubble->getParent() != nullptr;
}

bool ArtifactsPortraitLayout::processEvent(Event* event)
{
    if (event->name == ElementSlot::kSlotEvent) {
        auto* slot = static_cast<ElementSlot*>(event->sender);
        const std::string* change = event->paramAs<std::string>();
        if (slot != nullptr && change != nullptr && *change == "click") {
            showAlphabet();
            // Set after showAlphabet, which picks the first empty slot when there is no target;
            // the clicked slot then wins over that choice.
            m_targetSlot = slot;
        }
        // Runs for every slot event, not just clicks, because any change of a slot can alter what
        // the buttons allow.
        updateSubmitButton();
        updateResetButton();
        return false;
    }
    if (event->name == "event_hint_use") {
        // The check keeps this event from opening the bubble, as the toggle would do when it is
        // closed.
        if (isHintBubbleShown())
            toggleHintDialog();
        return false;
    }
    if (event->name == FiftyFiftyHintControl::kShowAlphabetEvent) {
        showAlphabet();
        return false;
    }
    processCommonEvent(event);
    return false;
}

bool ArtifactsPortraitLayout::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    if (command == "toggle_hint_dlg") {
        toggleHintDialog();
        return true;
    }
    if (command == "back") {
        // With the alphabet in, the first "back" only takes it away; the next one leaves the
        // screen.
        if (m_alphabetShown)
            hideAlphabet();
        else
            leaveScreen();
        return true;
    }
    return ArtifactsLayout::processCommand(command, params);
}

void ArtifactsPortraitLayout::leaveScreen()
{
    CommandHandlerRegistry::instance().dispatch(CommandBinding("layout", {"back"}, ""));
}

void ArtifactsPortraitLayout::showAlphabet()
{
    if (m_targetSlot == nullptr) {
        const std::vector<ElementSlot*>& slots = getSlots();
        const auto empty = std::find_if(slots.begin(), slots.end(), [](ElementSlot* slot) { return slot->isEmpty(); });
        // With every slot full the target stays null, and elementTouchUp then ignores taps
        // although the alphabet is shown.
        m_targetSlot = empty != slots.end() ? *empty : nullptr;
    }
    postList("show_alphabet", this, "play");
    m_alphabetShown = true;
}

void ArtifactsPortraitLayout::hideAlphabet()
{
    postList("hide_alphabet", this, "play");
    m_alphabetShown = false;
}

void ArtifactsPortraitLayout::elementTouchUp(BaseElementImage* picture, const ofPoint& point)
{
    // Only a point with both coordinates negative is refused; (-5, 20) still counts as a tap.
    if (picture == nullptr || m_targetSlot == nullptr || (point.x < 0.0f && point.y < 0.0f))
        return;
    // The tap is played as a drag that starts and ends at once, so the slot is filled through the
    // drop path.
    startDragCopy(picture);
    dropIntoSlot(m_targetSlot);
    hideAlphabet();
    m_targetSlot = nullptr;
}

ofPoint ArtifactsPortraitLayout::bubblePosition(const ofPoint& p, const ofPoint& anchor, float bkgWidth,
                                                float screenWidth, std::optional<float>& tailX)
{
    ofPoint pos(p.x - anchor.x, p.y - anchor.y);
    tailX.reset();
    if (pos.x < -10.0f) {
        // Taken before pos.x is clamped. With p.x 30 and anchor.x 100, pos.x is -70, so tailX
        // becomes 30 and pos.x becomes -10.
        tailX = anchor.x + pos.x;
        pos.x = -10.0f;
    } else if (pos.x + bkgWidth + 10.0f > screenWidth) {
        // With p.x 600, anchor.x 150, a width of 300 and a screen of 640, pos.x is 450 and 760
        // exceeds 640: tailX becomes 600 and pos.x 350.
        tailX = anchor.x + pos.x;
        pos.x = screenWidth - bkgWidth + 10.0f;
    }
    return pos;
}

void ArtifactsPortraitLayout::toggleHintDialog()
{
    if (m_hintBubble == nullptr)
        return;
    if (isHintBubbleShown()) {
        m_hintBubble->removeFromParent();
        m_hintBubble->onHide();
        postList("bar_pane", this, "empty");
        return;
    }
    // Loaded before the lookups below, which search the bubble's children.
    m_hintBubble->loadPendingXml();
    m_hintBubble->onShow();
    Widget* anchor = m_hintBubble->findChild("anchor", false);
    Widget* hints = findChild("hints", true);
    Widget* tail = m_hintBubble->findChild("bkg_tail", true);
    Widget* bkg = m_hintBubble->findChild("bkg", true);
    // Without both ends to align, the bubble opens at the position it already has.
    if (anchor != nullptr && hints != nullptr) {
        const ofPoint p = hints->convertPointTo(ofPoint(hints->getRect().width / 2.0f, 0.0f), this);
        const ofPoint a = anchor->getPosition();
        std::optional<float> tailX;
        const ofPoint pos = bubblePosition(p, a, bkg != nullptr ? bkg->getRect().width : 0.0f,
                                           widgetServices().getVirtualWidth(), tailX);
        if (tailX && tail != nullptr)
            tail->setPosition(*tailX, a.y);
        m_hintBubble->setPosition(pos);
    }
    m_hintBubble->fitToChildren(false);
    addChild(m_hintBubble.get(), kBubbleZ);
    postList("bar_pane", this, "mana");
}

bool ArtifactsPortraitLayout::touchDown(const ofPoint& point)
{
    if (isHintBubbleShown()) {
        if (m_hintBubble->getRect().containsStrictly(point))
            return ArtifactsLayout::touchDown(point);
        // A touch outside closes the bubble and is consumed, so it does not also press what lies
        // beneath.
        toggleHintDialog();
        return true;
    }
    return ArtifactsLayout::touchDown(point);
}
