#pragma once

#include "screens/Layout.h"

#include <string>
#include <vector>

class Artifact;
class ElementSlot;

// The description of one opened artifact ("ArtifactsDesc"): its picture, its text and the
// elements it is made of, with share and encyclopedia buttons. A pane of the artifacts menu
// in landscape, a screen of its own in portrait; the artifact comes by the message "artifactID".
class ArtifactsDesc : public Layout {
public:
    void onShow() override;
    void onHide() override;
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;

    const Artifact* getArtifact() const { return m_artifact; }
    const std::vector<ElementSlot*>& getSlots() const { return m_slots; }

private:
    void collectSlots();

    Artifact* m_artifact = nullptr;
    std::vector<ElementSlot*> m_slots;
};
