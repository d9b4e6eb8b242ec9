#pragma once

#include "render/widgets/ZButtonDelegate.h"
#include "screens/LayoutCustomChangeWidget.h"

#include <string>
#include <vector>

class Artifact;
class ZButton;

// The catalogue screen ("ArtifactsMenu"): one button per artifact in order of sort index,
// with its picture while available, its name once opened and a lock otherwise. An opened
// artifact opens its description (a pane on the other half in landscape, a screen in
// portrait), an available one the assembly screen, a locked one a message.
class ArtifactsMenu : public LayoutCustomChangeWidget, public ZButtonDelegate {
public:
    static constexpr char kOpenInfoKey[] = "artifact_open_info";
    static constexpr char kOpenedKey[] = "opened_artifact";
    static constexpr char kShowRightKey[] = "show_right";
    static constexpr char kLockedMessage[] = "ART_IS_LOCKED_MSG";
    // A locked artifact's name, riddle, number of elements and how many are found.
    static constexpr char kLockedNeedsMessage[] = "ART_LOCKED_NEEDS";
    // The promotion entry while it has no promotion.
    static constexpr char kPromoLockedMessage[] = "ART_PROMO_LOCKED_MSG";
    static constexpr int kPromoZ = 10000;

    void onShow() override;
    // "back" closes the description pane while one is open.
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;
    void onButtonClicked(ZButton* button) override;

    const std::vector<ZButton*>& getButtons() const { return m_buttons; }
    // The artifacts in the order the buttons show them.
    static std::vector<Artifact*> sortedArtifacts();

private:
    static bool isLandscape();
    void collectButtons();
    void setupButton(Artifact* artifact, ZButton& button);
    void clearButton(ZButton& button);
    // The promotion entry's widget, made once, over the cell's own children.
    void showPromo(Artifact& artifact, ZButton& button);
    void reopenPane();
    void closePane();
    void showOpenedArtifact();
    void openDescription(const Artifact& artifact, ZButton& button);
    // What a locked artifact needs: its name, riddle and found elements.
    static void showLockedMessage(const Artifact& artifact);
    static void showMessage(const std::string& text);

    std::vector<ZButton*> m_buttons;
};
