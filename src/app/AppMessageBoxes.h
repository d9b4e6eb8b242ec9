#pragma once

#include "core/device/DialogDelegate.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class AppFrame;
class Application;
class Dialog;
class ZMessageBox;

// The application's message boxes: a box comes from the frame's pool of its template, gets
// its message and button texts and is queued with the frame's dialog manager, which hosts
// it on the root widget over the current screen. This is also the application's own
// delegate for the questions it answers itself, and the keeper of boxes and delegates that
// live only until their box has gone.
class AppMessageBoxes : public DialogDelegate {
public:
    static constexpr unsigned kRestorePurchasesTag = 1;
    static constexpr unsigned kExitTag = 2;
    static constexpr unsigned kReviewTag = 3;

    AppMessageBoxes(Application& application, AppFrame& frame);
    ~AppMessageBoxes() override;
    AppMessageBoxes(const AppMessageBoxes&) = delete;
    AppMessageBoxes& operator=(const AppMessageBoxes&) = delete;

    // A box of the template from the pool ("" is the default template), in use and with no
    // dialog id; nothing is queued.
    ZMessageBox* acquireMessageBox(const std::string& templatePath);
    // Fills the box (an empty message keeps the box's own) and queues it: with button2 the
    // left and right buttons carry button1 and button2, else the middle one carries button1.
    // Returns the box; null for no box.
    ZMessageBox* setupMessageBox(ZMessageBox* box, DialogDelegate* delegate, unsigned tag, const std::string& message,
                                 const std::string& button1, const std::string& button2, bool noAnimation = false);
    // A pooled box of the default template, set up, with no price shown.
    ZMessageBox* showMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& message,
                                const std::string& button1, const std::string& button2, bool noAnimation = false);
    ZMessageBox* showMessageBoxOver(DialogDelegate* delegate, unsigned tag, const std::string& message,
                                    const std::string& button1, const std::string& button2, bool noAnimation = false);
    // The same with a pooled box of the given template.
    ZMessageBox* showMessageBoxTemplate(const std::string& templatePath, DialogDelegate* delegate, unsigned tag,
                                        const std::string& message, const std::string& button1,
                                        const std::string& button2, bool noAnimation = false);
    // A box made by the caller, outside the pool: set up like the others and deleted once
    // it has gone and no queued or shown dialog reports to it any more.
    ZMessageBox* setupOwnedMessageBox(std::unique_ptr<ZMessageBox> box, DialogDelegate* delegate, unsigned tag,
                                      const std::string& message, const std::string& button1,
                                      const std::string& button2, bool noAnimation = false);
    // Keeps a delegate made for one box until that box has gone; with no box it goes at once.
    void keepUntilGone(Dialog* box, std::unique_ptr<DialogDelegate> delegate);
    // The frame's host let go of the dialog: what was kept for it is deleted now.
    void dialogGone(Dialog* dialog);

    // Asks whether to leave the program, once at a time: the platform's own question when it
    // has one, else a yes/no box.
    void showExitDialog();
    bool isExitQuestionUp() const { return m_exitQuestion; }
    // The screen `name` is coming: a question asked over another screen is closed unanswered.
    void screenChanging(const std::string& name);

    // The answers the application handles itself, by tag.
    void dialogShown(Dialog* dialog, unsigned tag) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;

private:
    Application& m_application;
    AppFrame& m_frame;
    std::vector<std::unique_ptr<ZMessageBox>> m_ownedBoxes;
    // Owned boxes whose own dialog has gone while other dialogs still report to them.
    std::vector<std::unique_ptr<ZMessageBox>> m_boxesStillDelegates;
    std::multimap<Dialog*, std::unique_ptr<DialogDelegate>> m_keptDelegates;
    bool m_exitQuestion = false;
    // The exit question's box, while it is queued or up, and the screen it was asked over.
    ZMessageBox* m_exitBox = nullptr;
    std::string m_exitScreen;
};
