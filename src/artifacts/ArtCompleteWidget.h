#pragma once

#include "core/app/CommandHandler.h"
#include "core/device/DialogDelegate.h"
#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"
#include "render/widgets/ZButtonDelegate.h"

#include <memory>
#include <string>
#include <vector>

class Artifact;
class Layout;
class ZMessageBox;

// The completion dialog of an assembled artifact (its picture, a congratulation and
// "CONTINUE", which returns to the artifacts menu with it selected) and the artifact share
// box with one toggle per network. Made by the assembly and description screens; draws
// nothing itself; its boxes are queued on the screen it belongs to.
class ArtCompleteWidget : public Widget,
                          public DialogDelegate,
                          public EventListener,
                          public ZButtonDelegate,
                          public CommandHandler {
public:
    static constexpr char kName[] = "ArtCompleteWidget";
    static constexpr char kCompletionTemplate[] = "artifacts/art_complete_dlg.xml";
    static constexpr char kShareTemplate[] = "message_box/message_box_share_artifact.xml";
    static constexpr unsigned kCompletionTag = 3;
    static constexpr unsigned kShareTag = 4;

    ArtCompleteWidget();
    ~ArtCompleteWidget() override;

    void onShow() override;
    void onDeactivate() override;
    // Never consumes the event.
    bool processEvent(Event* event) override;
    // Acts on "share" but never answers handled.
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;
    void dialogShown(Dialog* dialog, unsigned tag) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;
    // A share toggle flips between "ON" and "OFF".
    void onButtonClicked(ZButton* button) override;

    void showCompletion();
    // Entry 0 the network to preselect.
    void showShareBox(const std::vector<std::string>& params);
    void shareSelected();

    ZMessageBox* getCompletionBox() const { return m_completion.get(); }
    ZMessageBox* getShareBox() const { return m_share.get(); }
    Artifact* getArtifact() const { return m_artifact; }
    bool isCompletionPending() const { return m_completionPending; }
    bool isShareOpen() const { return m_shareOpen; }

private:
    void queue(ZMessageBox* box, unsigned tag, const std::string& button1, const std::string& button2);
    void fillBox(ZMessageBox* box) const;
    void returnToMenu(const ZMessageBox* box);
    Layout* hostScreen();

    std::unique_ptr<ZMessageBox> m_completion;
    std::unique_ptr<ZMessageBox> m_share;
    Artifact* m_artifact = nullptr; // the catalogue's
    bool m_completionPending = false;
    bool m_shareOpen = false;
};
