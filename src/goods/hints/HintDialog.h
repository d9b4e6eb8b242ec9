#pragma once

#include "core/events/EventListener.h"
#include "screens/Dialog.h"

#include <string>

class HintDialogDelegate;

// The pop-up of the play screen that offers the three hints ("hint_dialog"), one
// StaticHintItem row per hint, read lazily from its layout file. Each show asks again for
// the video offers and hands the hint user to the rows. A touch outside closes it.
class HintDialog : public Dialog, public EventListener {
public:
    static constexpr char kDefaultLayout[] = "hint/hint.xml";

    // Made by the factory: the layout element that names it brings its children.
    HintDialog();
    // The layout file; the empty name gives the default one.
    explicit HintDialog(const std::string& layoutPath);
    // Takes its hint user back from the video-hint listener, which would otherwise keep
    // pointing at a screen that may be gone.
    ~HintDialog() override;

    // Not owned; also becomes the video-hint listener's hint user.
    void setHintUser(HintDialogDelegate* user);
    HintDialogDelegate* getHintUser() const { return m_hintUser; }

    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    bool touchDown(const ofPoint& point) override;
    bool processEvent(Event* event) override;
    // Without a dialog manager (the play screen shows it as its own child), the dialog
    // leaves its parent at the next update once its dismiss action has run.
    void dismiss() override;

private:
    HintDialogDelegate* m_hintUser = nullptr;
    bool m_detachPending = false;
};
