#pragma once

#include "screens/ZMessageBox.h"

#include <string>
#include <vector>

// The box shown before an episode that needs artifacts: the needed artifacts side by side
// with their pictures, names and a check on those assembled, and either "continue" (all
// assembled) or "find the artifacts" and a skip (free in the paid game type, for mana
// otherwise). Filled at every showing; results 1 left, 2 middle, 3 right.
class ArtifactsEpisodeMessageBox : public ZMessageBox {
public:
    static constexpr char kTemplate[] = "message_box/message_box_artifact_episode.xml";
    static constexpr char kDialogId[] = "adialog";
    // The game type whose skip is free.
    static constexpr int kPaidGameType = 4;

    explicit ArtifactsEpisodeMessageBox(const std::string& templatePath = "");

    void setArtifacts(std::vector<std::string> ids) { m_artifacts = std::move(ids); }
    const std::vector<std::string>& getArtifacts() const { return m_artifacts; }
    void onShow() override;
    void fill();
    // The localized text of the key with the current episode's name in its one %s.
    static std::string episodeText(const std::string& key);
    // The skip's answer: free in the paid game type, else the skip text, mana icon and price on
    // one line of the right button.
    void fillSkip(bool paid);

private:
    // Places the entries in equal columns; true when every listed artifact is assembled.
    bool fillEntries(Widget& content);
    void layoutSkipLine();

    std::vector<std::string> m_artifacts;
};
