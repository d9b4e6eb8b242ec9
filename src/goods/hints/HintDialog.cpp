/*
 * Hands the hint user to the rows at each show, relays video answers to them and takes itself off
 * the screen when dismissed. An answer arrives through processEvent and goes to the row whose name
 * the query carries. A dismissal without a dialog manager only sets a flag; update does the
 * removal later, once the animation is over.
 */
#include "goods/hints/HintDialog.h"

#include "core/events/AdPresenceQuery.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "goods/hints/AdHintListener.h"
#include "goods/hints/StaticHintItem.h"

namespace {

constexpr char kDialogName[] = "hint_dialog";

} // namespace

HintDialog::HintDialog() : Dialog(kDialogName)
{
}

HintDialog::HintDialog(const std::string& layoutPath) : Dialog(kDialogName)
{
    setXmlFile(layoutPath.empty() ? std::string(kDefaultLayout) : layoutPath);
}

HintDialog::~HintDialog()
{
    // The listener holds one user at a time, so it is cleared only while it still holds this
    // dialog's; a user set since then must stay.
    AdHintListener& listener = AdHintListener::instance();
    if (m_hintUser != nullptr && listener.getHintUser() == m_hintUser)
        listener.setHintUser(nullptr);
}

void HintDialog::setHintUser(HintDialogDelegate* user)
{
    m_hintUser = user;
    AdHintListener::instance().setHintUser(user);
}

void HintDialog::onShow()
{
    // A removal left pending by an earlier dismissal would otherwise take the freshly shown dialog
    // away at a later update.
    m_detachPending = false;
    // Before the rows show: their video checks are answered to the dialog.
    listen("EVENT_AD_PRESENCE_RESPONSE");
    setDialogId(kDialogName);
    Dialog::onShow();
    for (const char* name : {"3", "2", "1"}) {
        if (auto* row = dynamic_cast<StaticHintItem*>(findChild(name)))
            row->setHintUser(m_hintUser);
    }
    listen("event_kill_hint_dialog");
    dispatchNamedEvent("event_open_hint_dialog", this);
}

void HintDialog::onHide()
{
    unlistenAll();
    m_detachPending = false;
    Dialog::onHide();
}

void HintDialog::update(const ZTime& dt)
{
    Dialog::update(dt);
    if (m_detachPending && !isAnimating()) {
        m_detachPending = false;
        if (getParent() != nullptr) {
            removeFromParent();
            onDeactivate();
            onHide();
        }
    }
}

void HintDialog::dismiss()
{
    Dialog::dismiss();
    if (getDialogManager() == nullptr && getParent() != nullptr)
        m_detachPending = true;
}

bool HintDialog::touchDown(const ofPoint& point)
{
    if (Dialog::touchDown(point))
        return true;
    // The inverse matrix brings the point into the dialog's own coordinates. A point exactly on
    // the edge counts as outside, and the touch is consumed either way, so nothing beneath reacts
    // to it.
    const ofPoint local = getLocalMatrix().inverted().apply(point);
    if (getBounds().containsStrictly(local))
        return true;
    dismiss();
    return true;
}

bool HintDialog::processEvent(Event* event)
{
    if (event->name == "event_kill_hint_dialog") {
        dismiss();
        return true;
    }
    if (event->name == "EVENT_AD_PRESENCE_RESPONSE") {
        if (const auto* query = event->paramAs<AdPresenceQuery>()) {
            if (auto* row = dynamic_cast<StaticHintItem*>(findChild(query->placement)))
                row->setVideoPresent(query->available);
        }
    }
    return false;
}
