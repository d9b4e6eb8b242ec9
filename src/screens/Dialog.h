#pragma once

#include "animation/EffectorChain.h"
#include "animation/EffectorDelegate.h"
#include "core/app/IUpdatable.h"
#include "core/app/ZMutex.h"
#include "core/device/DialogDelegate.h"
#include "render/widgets/Widget.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class DialogManager;
class EffectorWidget;

// The host of queued dialogs: attaches a shown dialog to the widget tree and detaches it.
class DialogLayoutDelegate {
public:
    virtual void dialogShown(Dialog* dialog, std::int64_t tag) = 0;
    virtual void dialogHidden(Dialog* dialog, std::int64_t tag) = 0;

protected:
    ~DialogLayoutDelegate() = default;
};

// A modal widget with an appear and a dismiss action, an optional playlist and sounds.
// Shown one at a time through a DialogManager.
class Dialog : public Widget, public EffectorDelegate {
public:
    static constexpr double kAppearMs = 200.0;
    static constexpr double kDismissMs = 150.0;

    Dialog() = default;
    explicit Dialog(const std::string& name) : Widget(name) { }
    ~Dialog() override = default;

    void setDialogId(const std::string& id) { m_dialogId = id; }
    const std::string& getDialogId() const { return m_dialogId; }
    void setDialogManager(DialogManager* manager) { m_manager = manager; }
    DialogManager* getDialogManager() const { return m_manager; }
    bool isClosing() const { return m_closing; }
    void disableAnimation() { m_animationDisabled = true; }
    bool isAnimating() const { return !m_chain.isFinished(); }
    void setAnimate(const std::string& name) { m_animate = name; }
    const std::string& getAnimate() const { return m_animate; }
    const std::string& getPlayList() const { return m_playList; }

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    bool touchDown(const ofPoint& point) override;

    virtual void dismiss();
    virtual void closeImmediately();
    virtual void setResult() { }
    virtual void close();

    void onEffectorFinished(Effector* effector) override;

private:
    std::unique_ptr<EffectorWidget> createAction() const;

    DialogManager* m_manager = nullptr;
    std::string m_dialogId;
    std::string m_animate;
    EffectorChain m_chain;
    bool m_closing = false;
    ofRectangle m_savedRect;
    bool m_animationDisabled = false;
    std::string m_playList;
    std::string m_previousPlayList;
};

// Shows queued dialogs one at a time, handing over from one to the next frame by frame.
class DialogManager : public IUpdatable {
public:
    struct QueueItem {
        Dialog* dialog = nullptr;
        DialogDelegate* delegate = nullptr;
        DialogLayoutDelegate* host = nullptr;
        std::int64_t tag = 0;
    };

    DialogManager() = default;
    ~DialogManager() override = default;
    DialogManager(const DialogManager&) = delete;
    DialogManager& operator=(const DialogManager&) = delete;

    // Any thread.
    void enqueue(Dialog* dialog, DialogLayoutDelegate* host, DialogDelegate* delegate, std::int64_t tag);
    void update(const ZTime& dt) override;
    void onDialogDismissed(Dialog* dialog);
    void closeAll(bool silent);
    // Closes this one dialog wherever it stands: the one on show as its close button would,
    // one not yet shown leaves unshown with its delegate told. False when it is not here.
    bool close(Dialog* dialog);
    // The delegate is going away: the dialogs queued, shown or closing with it tell nobody.
    void forgetDelegate(const DialogDelegate* delegate);
    // Some dialog queued, shown or closing still reports to the delegate.
    bool hasDelegate(const DialogDelegate* delegate);
    bool isIdle();
    Dialog* getCurrentDialog() const { return m_current ? m_current->dialog : nullptr; }
    Dialog* getPreviousDialog() const { return m_previous ? m_previous->dialog : nullptr; }
    int getState() const { return m_state; }
    std::size_t queuedCount();

private:
    std::unique_ptr<QueueItem> takeNext();
    void retire(std::unique_ptr<QueueItem> item, bool tellDelegate, bool immediately);
    void stepWaiting();

    ZMutex m_queueLock;
    std::deque<QueueItem> m_queue;
    std::unique_ptr<QueueItem> m_previous;
    std::unique_ptr<QueueItem> m_current;
    int m_state = 0;
};
