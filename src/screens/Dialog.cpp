/*
 * Plays a dialog's appear and dismiss actions with sound and music, and hands over from one queued
 * dialog to the next over several updates. dismiss starts the closing action and reports to the
 * manager, which moves the entry from m_current to m_previous and takes the next one. State 0
 * waits for an entry, 1 deactivates the outgoing dialog, 2 waits for its action and then shows the
 * new one, and 3 waits for the appear action before onActivate. The lock guards m_queue, while the
 * dialog, delegate and host callbacks run outside it.
 */
#include "screens/Dialog.h"

#include "animation/Easing.h"
#include "animation/EffectorWidget.h"
#include "core/app/FactoryRegistry.h"
#include "core/app/ZMutexLocker.h"
#include "core/events/EventBus.h"
#include "core/text/XmlReaders.h"
#include "render/widgets/WidgetServices.h"
#include "screens/ScreenServices.h"

#include <tinyxml.h>

#include <algorithm>

void Dialog::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element) {
        if (element->Attribute("animate"))
            m_animate = element->Attribute("animate");
        m_playList = getAttrString(element, "play_list", m_playList);
    }
    // The rest position. onShow and the end of the appear action put it back, so a rect set after
    // loading lasts only until the next show.
    m_savedRect = getRect();
}

// Null when animation is off or no name is set, so callers must cope with having no action.
std::unique_ptr<EffectorWidget> Dialog::createAction() const
{
    if (m_animationDisabled || m_animate.empty())
        return nullptr;
    return createByName<EffectorWidget>(FactoryRegistry::instance(), m_animate);
}

void Dialog::onShow()
{
    Widget::onShow();
    m_chain.clear();
    // A closing action leaves the dialog wherever it ended, so a dialog shown again has to start
    // from its saved place.
    setRect(m_savedRect);
    if (std::unique_ptr<EffectorWidget> action = createAction()) {
        action->setEasing(&Easing::sinDiminish);
        action->setDuration(ZTime::fromMilliseconds(kAppearMs));
        action->setDelegate(this);
        action->setTarget(this);
        m_chain.add(action.release(), true);
    }
    m_chain.update(ZTime::zero);
    m_closing = false;
    dispatchNamedEvent("e_dialog_show", this);
    const std::string sound = getString("sfx_dlg_appear", "");
    if (!sound.empty())
        screenServices().playSound(sound);
    if (!m_playList.empty()) {
        // Remembered only when this dialog brings its own music; otherwise onHide finds an empty
        // name and leaves the playlist alone.
        m_previousPlayList = screenServices().currentPlayList();
        screenServices().setPlayList(m_playList);
    }
}

void Dialog::dismiss()
{
    m_chain.clear();
    if (!m_animationDisabled && !m_animate.empty()) {
        if (std::unique_ptr<EffectorWidget> action = createAction()) {
            action->setEasing(&Easing::sinExpand);
            action->setDuration(ZTime::fromMilliseconds(kDismissMs));
            action->setDelegate(this);
            action->setTarget(this);
            // The same named action as in onShow, run in reverse and in 150 ms instead of 200.
            action->reverse();
            m_chain.add(action.release(), true);
        }
        // Tells onEffectorFinished not to restore the rect, and the manager's close not to start a
        // second dismissal.
        m_closing = true;
    }
    if (m_manager)
        m_manager->onDialogDismissed(this);
    const std::string sound = getString("sfx_dlg_dismiss", "");
    if (!sound.empty())
        screenServices().playSound(sound);
}

void Dialog::onHide()
{
    if (!m_previousPlayList.empty()) {
        screenServices().setPlayList(m_previousPlayList);
        // Cleared so that a second onHide does not switch the music again.
        m_previousPlayList.clear();
    }
    Widget::onHide();
    dispatchNamedEvent("e_dialog_hide", this);
}

void Dialog::update(const ZTime& dt)
{
    m_chain.update(dt);
    Widget::update(dt);
}

// While an appear or dismiss action runs, the touch is reported as taken and reaches no child.
bool Dialog::touchDown(const ofPoint& point)
{
    if (!m_chain.isFinished())
        return true;
    return Widget::touchDown(point);
}

void Dialog::close()
{
    // Comes before dismiss so that a subclass has its result ready by the time the delegate hears
    // of the closing.
    setResult();
    dismiss();
}

// Skips the action, the sound and the report to the manager; retire uses it for entries it has
// already taken out of the manager's fields.
void Dialog::closeImmediately()
{
    Widget::onDeactivate();
    onHide();
}

void Dialog::onEffectorFinished(Effector*)
{
    // Snaps to the exact place after appearing. While closing, the dialog must stay where the
    // action left it, or it would jump back before being hidden.
    if (!m_closing)
        setRect(m_savedRect);
}

// ---- DialogManager

void DialogManager::enqueue(Dialog* dialog, DialogLayoutDelegate* host, DialogDelegate* delegate, std::int64_t tag)
{
    ZMutexLocker lock(m_queueLock);
    m_queue.push_back(QueueItem{dialog, delegate, host, tag});
}

void DialogManager::forgetDelegate(const DialogDelegate* delegate)
{
    if (delegate == nullptr)
        return;
    ZMutexLocker lock(m_queueLock);
    for (QueueItem& item : m_queue) {
        // Only the pointer is cleared; the entry stays, so its dialog is still shown and its host
        // still told.
        if (item.delegate == delegate)
            item.delegate = nullptr;
    }
    for (QueueItem* item : {m_current.get(), m_previous.get()}) {
        if (item != nullptr && item->delegate == delegate)
            item->delegate = nullptr;
    }
}

bool DialogManager::hasDelegate(const DialogDelegate* delegate)
{
    // Entries without a delegate hold null, so a null argument would match them and wrongly give
    // true.
    if (delegate == nullptr)
        return false;
    ZMutexLocker lock(m_queueLock);
    for (const QueueItem& item : m_queue)
        if (item.delegate == delegate)
            return true;
    for (const QueueItem* item : {m_current.get(), m_previous.get()})
        if (item != nullptr && item->delegate == delegate)
            return true;
    return false;
}

std::unique_ptr<DialogManager::QueueItem> DialogManager::takeNext()
{
    ZMutexLocker lock(m_queueLock);
    if (m_queue.empty())
        return nullptr;
    auto item = std::make_unique<QueueItem>(m_queue.front());
    m_queue.pop_front();
    return item;
}

std::size_t DialogManager::queuedCount()
{
    ZMutexLocker lock(m_queueLock);
    return m_queue.size();
}

bool DialogManager::isIdle()
{
    return !m_current && !m_previous && queuedCount() == 0;
}

void DialogManager::onDialogDismissed(Dialog* dialog)
{
    // Only the dialog that is up hands over. A second dismiss of the same dialog (or one of
    // a dialog that is not current) would otherwise retire the next entry before it was
    // ever shown and drop the entry being handed over.
    if (!m_current || m_current->dialog != dialog || m_previous)
        return;
    dispatchNamedEvent("e_dialog_dismiss", this);
    // With A up and B queued, A becomes m_previous and B m_current, though B is shown only in
    // state 2. With an empty queue m_current is null, and the states still run on to retire A.
    m_previous = std::move(m_current);
    m_current = takeNext();
    m_state = 1;
}

// Ends an entry: hides the dialog, cuts its link to the manager, then tells the delegate and last
// the host. The entry is passed by value, so the manager's field is already empty when the
// callbacks run. Without tellDelegate the host is still told, because it has to detach the dialog.
void DialogManager::retire(std::unique_ptr<QueueItem> item, bool tellDelegate, bool immediately)
{
    if (!item)
        return;
    Dialog* dialog = item->dialog;
    if (dialog) {
        if (immediately)
            dialog->closeImmediately();
        else
            dialog->onHide();
        dialog->setDialogManager(nullptr);
    }
    // The delegate gets the tag as unsigned, so -1 arrives as 4294967295 where that type has 32
    // bits; the host gets the full 64-bit value.
    if (tellDelegate && item->delegate)
        item->delegate->dialogClosed(dialog, static_cast<unsigned>(item->tag));
    if (item->host)
        item->host->dialogHidden(dialog, item->tag);
}

// One state per call, except that 0 runs on into 1. For a first dialog, the first update takes it,
// the second shows it, and later ones wait in state 3 until it can be activated. Without a current
// layout everything stands still.
void DialogManager::update(const ZTime&)
{
    if (!widgetServices().getCurrentLayout())
        return;
    switch (m_state) {
    case 0:
        if (m_current)
            return;
        m_current = takeNext();
        if (!m_current)
            return;
        m_previous.reset();
        m_state = 1;
        [[fallthrough]];
    case 1:
        if (m_previous && m_previous->dialog)
            m_previous->dialog->onDeactivate();
        m_state = 2;
        return;
    case 2:
        stepWaiting();
        return;
    case 3:
        // A dialog without a parent is not waited for, since no widget tree would advance its
        // action.
        if (m_current && m_current->dialog && m_current->dialog->isAnimating() && m_current->dialog->getParent())
            return;
        m_state = 0;
        if (m_current && m_current->dialog)
            m_current->dialog->onActivate();
        return;
    default:
        m_state = 0;
        return;
    }
}

void DialogManager::stepWaiting()
{
    // The outgoing dialog finishes its dismiss action before the next one appears.
    if (m_previous && m_previous->dialog && m_previous->dialog->isAnimating())
        return;
    m_state = 3;
    bool failed = false;
    if (m_current && m_current->dialog) {
        Dialog* dialog = m_current->dialog;
        dialog->setDialogManager(this);
        dialog->onShow();
        // A dialog built in code has no file to fail.
        if (dialog->isXmlLoaded() || dialog->getXmlFile().empty()) {
            if (m_current->delegate)
                m_current->delegate->dialogShown(dialog, static_cast<unsigned>(m_current->tag));
            if (m_current->host)
                m_current->host->dialogShown(dialog, m_current->tag);
        } else {
            // Neither delegate nor host hears dialogShown for a dialog whose file did not load.
            failed = true;
        }
    }
    // Comes after the new dialog was shown, so a host such as Layout holds a dialog throughout the
    // handover. It also frees m_previous, which a failed entry needs below.
    retire(std::move(m_previous), true, false);
    if (failed) {
        dispatchNamedEvent("e_dialog_dismiss", this);
        m_previous = std::move(m_current);
        m_current = takeNext();
        m_state = 1;
    }
}

bool DialogManager::close(Dialog* dialog)
{
    if (dialog == nullptr)
        return false;
    if (m_current && m_current->dialog == dialog) {
        // States 1 and 2 hand over to it: it has not been shown yet.
        if (m_state == 1 || m_state == 2) {
            // m_state stays as it is: the outgoing dialog still has to be retired, and the entry
            // taken next simply fills the place.
            retire(std::move(m_current), true, true);
            m_current = takeNext();
        } else if (!dialog->isClosing()) {
            dialog->close();
        }
        return true;
    }
    std::unique_ptr<QueueItem> queued;
    {
        ZMutexLocker lock(m_queueLock);
        // Finds the first match only; a dialog queued twice keeps its later entry. One that is
        // already closing as m_previous is not looked for, so it gives false unless it is queued
        // as well.
        const auto found = std::find_if(m_queue.begin(), m_queue.end(),
                                        [dialog](const QueueItem& item) { return item.dialog == dialog; });
        if (found == m_queue.end())
            return false;
        queued = std::make_unique<QueueItem>(*found);
        m_queue.erase(found);
    }
    retire(std::move(queued), true, true);
    return true;
}

void DialogManager::closeAll(bool silent)
{
    // An entry being handed over is retired too: dropping it would leave its dialog
    // attached to its host with its delegate never told.
    retire(std::move(m_previous), !silent, true);
    retire(std::move(m_current), !silent, true);
    // Takes entries one by one, so one enqueued by a callback during the loop is retired too.
    while (std::unique_ptr<QueueItem> item = takeNext())
        retire(std::move(item), !silent, true);
    m_state = 0;
}
