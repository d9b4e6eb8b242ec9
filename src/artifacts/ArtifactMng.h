#pragma once

#include "artifacts/Artifact.h"
#include "core/app/IReload.h"
#include "core/device/XmlSaveFile.h"
#include "core/text/StringStringProperty.h"

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TiXmlElement;

// The artifact catalogue of "data/artifacts.xml" with each artifact's state, saved whole to
// "artifacts_save.xml" in the documents folder together with free properties (the submit
// control's attempts). The first manager made while none is registered loads and registers
// itself; a later one stays empty. Main thread only after start-up.
class ArtifactMng : public StringStringProperty, public IReload {
public:
    static constexpr char kCatalogueFile[] = "data/artifacts.xml";
    static constexpr char kSaveFile[] = "artifacts_save.xml";
    // Read in place of a missing save while "fill_saves" is on, in builds with debug codes.
    static constexpr char kFillSaveFile[] = "temp/artifacts_save.xml";
    // The message list and button property that carry the chosen artifact's id.
    static constexpr char kArtifactIdKey[] = "artifactID";
    static constexpr char kNewArtifactsEvent[] = "NEW_ARTIFACTS";
    // The catalogue never holds more; our content is far below.
    static constexpr std::size_t kMaxArtifacts = 1000;

    ArtifactMng();
    ~ArtifactMng() override;
    ArtifactMng(const ArtifactMng&) = delete;
    ArtifactMng& operator=(const ArtifactMng&) = delete;

    // The registered manager; null before the product's game object made it.
    static ArtifactMng* instance();

    Artifact* find(const std::string& id) const;
    // In id order.
    std::vector<std::string> getArtifactIds() const;
    std::size_t size() const { return m_artifacts.size(); }

    void save();
    // Reads the save over the current state; unknown ids are skipped.
    virtual void loadSave();
    void reload() override { loadSave(); }
    // The print of the save.
    std::string saveText();
    // Applies a save's text; false (logged) when it is not a save.
    bool loadSaveText(const std::string& text, const std::string& path);

    // Recomputes availability; posts "NEW_ARTIFACTS" with the number of newly available ones
    // that can be assembled when there is one. Saves nothing.
    void checkNewArtifacts();
    // Recomputes availability; one log notice for the newly available, assemblable ones not
    // yet announced, whose announced flag is saved at once.
    void notifyNewArtifacts();
    // Every newly available artifact counts as seen; posts "NEW_ARTIFACTS" with -1; saves.
    void clearNewFlags();

    // The names of every element opened in the main games.
    virtual std::set<std::string> openedElementSet() const;

protected:
    std::string propertiesSource() const override { return kSaveFile; }

private:
    void loadCatalogue();
    TiXmlElement saveElement();
    bool readCatalogueText(const std::string& text, const std::string& path);
    std::string savePath() const;

    std::map<std::string, std::unique_ptr<Artifact>> m_artifacts;
    XmlSaveFile m_saveFile;
};
