/*
 * Builds a map of artifacts from the catalogue, lays the saved state over it and refreshes
 * availability from the elements opened in the main games. Catalogue entries decide which
 * artifacts exist; a save can only change their state. checkNewArtifacts and notifyNewArtifacts
 * both refresh before counting, and an artifact counts as new until clearNewFlags marks it seen.
 * The notice additionally uses an announced flag, so it goes out once per artifact while the event
 * may repeat. The map owns the artifacts that find() hands out.
 */
#include "artifacts/ArtifactMng.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"
#include "core/text/XmlReaders.h"
#include "game/GameFlow.h"
#include "progress/ProgressServices.h"
#include "progress/notification/NotificationInfo.h"
#include "progress/notification/NotificationLog.h"

#include <tinyxml.h>

namespace {

// Artifacts lie two levels below the root, their state one more.
constexpr int kMaxCatalogueDepth = 16;
constexpr int kMaxSaveDepth = 16;

ArtifactMng* s_instance = nullptr;

} // namespace

ArtifactMng::ArtifactMng() : m_saveFile("Artifact save", "every artifact keeps its state", kMaxSaveDepth)
{
    // A second manager leaves here before reading anything, and the first stays registered.
    if (s_instance != nullptr)
        return;
    // The catalogue must come first, because loadSaveText applies state just to artifacts already
    // in the map. Registration comes last, so instance() is still null during both loads.
    loadCatalogue();
    loadSave();
    s_instance = this;
}

ArtifactMng::~ArtifactMng()
{
    // An unregistered manager may be destroyed without unregistering the one in use.
    if (s_instance == this)
        s_instance = nullptr;
}

ArtifactMng* ArtifactMng::instance()
{
    return s_instance;
}

void ArtifactMng::loadCatalogue()
{
    Device* device = Device::instance();
    std::string text;
    if (device == nullptr || !device->readResourceFile(kCatalogueFile, text)) {
        ofLog(OF_WARNING, "Artifact catalogue %s could not be read; there are no artifacts.", kCatalogueFile);
        return;
    }
    (void)readCatalogueText(text, kCatalogueFile);
}

bool ArtifactMng::readCatalogueText(const std::string& text, const std::string& path)
{
    // Checked on the raw text because TinyXML parses nested elements by recursion, so depth costs
    // stack. A depth of 16 passes, 17 is refused.
    if (xmlNestingDepth(text, TIXML_ENCODING_UTF8, kMaxCatalogueDepth) > kMaxCatalogueDepth) {
        ofLog(OF_ERROR, "Artifact catalogue %s nests deeper than %d levels; there are no artifacts.", path.c_str(),
              kMaxCatalogueDepth);
        return false;
    }
    TiXmlDocument document(path);
    if (!parseXml(document, text) || document.RootElement() == nullptr) {
        ofLog(OF_ERROR, "Artifact catalogue %s is not XML (%s); there are no artifacts.", path.c_str(),
              document.Error() ? document.ErrorDesc() : "no element");
        return false;
    }
    for (const TiXmlElement* entry = document.RootElement()->FirstChildElement("Artifact"); entry != nullptr;
         entry = entry->NextSiblingElement("Artifact")) {
        auto artifact = std::make_unique<Artifact>(*entry);
        if (artifact->getId().empty()) {
            ofLog(OF_ERROR, "Artifact catalogue %s: an artifact without id is left out.", path.c_str());
            continue;
        }
        // At the limit an entry whose id is already held still passes, since it replaces one and
        // the map does not grow. With 1000 held, the first new id ends the reading, including any
        // replacements behind it.
        if (m_artifacts.size() >= kMaxArtifacts && !m_artifacts.contains(artifact->getId())) {
            ofLog(OF_ERROR, "Artifact catalogue %s has more than %zu artifacts; the rest are left out.", path.c_str(),
                  kMaxArtifacts);
            break;
        }
        const std::string id = artifact->getId();
        // A repeated id destroys the earlier artifact and the last entry wins. This happens within
        // one catalogue reading, before the constructor has registered the manager.
        m_artifacts[id] = std::move(artifact);
    }
    return true;
}

std::string ArtifactMng::savePath() const
{
    const Application* application = Application::instance();
    // Without an application the bare file name serves as the path.
    return application != nullptr ? application->documentsPath(kSaveFile) : std::string(kSaveFile);
}

Artifact* ArtifactMng::find(const std::string& id) const
{
    if (id.empty())
        return nullptr;
    const auto found = m_artifacts.find(id);
    return found != m_artifacts.end() ? found->second.get() : nullptr;
}

std::vector<std::string> ArtifactMng::getArtifactIds() const
{
    std::vector<std::string> ids;
    ids.reserve(m_artifacts.size());
    for (const auto& entry : m_artifacts)
        ids.push_back(entry.first);
    return ids;
}

// Both save() and saveText() build on this tree, so a new piece of saved state added here reaches
// the file and the text alike.
TiXmlElement ArtifactMng::saveElement()
{
    TiXmlElement root("Artifacts");
    for (const auto& entry : m_artifacts)
        entry.second->save(addXmlElement(&root, "Artifact"));
    // The properties are written even when there are none.
    saveXml(&root);
    return root;
}

std::string ArtifactMng::saveText()
{
    return XmlSaveFile::print(saveElement());
}

void ArtifactMng::save()
{
    m_saveFile.save(savePath(), saveElement());
}

void ArtifactMng::loadSave()
{
    const std::string path = savePath();
#if VY_DEBUG_CODES
    // Testers' filled saves stand in for a missing one.
    Device* device = Device::instance();
    const Config* config = Application::currentConfig();
    std::string text;
    // The attempt to read the real save comes last in the condition: if it succeeds, the whole
    // test is false and the normal load below takes over.
    if (device != nullptr && config != nullptr && config->getBool(cfg::kFillSaves) && !device->readFile(path, text)) {
        if (device->readResourceFile(kFillSaveFile, text))
            (void)loadSaveText(text, kFillSaveFile);
        // Leaves even when the fill file could not be read; the state then stays as it was.
        return;
    }
#endif
    m_saveFile.load(path, [&](const std::string& text) { return loadSaveText(text, path); });
}

bool ArtifactMng::loadSaveText(const std::string& text, const std::string& path)
{
    TiXmlDocument document(path);
    // A refused text returns before any artifact or property has been touched.
    if (!m_saveFile.parse(text, path, document))
        return false;
    const TiXmlElement* root = document.RootElement();
    for (const TiXmlElement* entry = root->FirstChildElement("Artifact"); entry != nullptr;
         entry = entry->NextSiblingElement("Artifact")) {
        // An id the catalogue lacks is dropped, and since saving walks the map, the next save no
        // longer contains it. Artifacts without an entry here keep their current state, which
        // matters on a reload.
        if (Artifact* artifact = find(getAttrString(entry, "id", "")))
            artifact->load(entry);
    }
    // Emptied first so that properties absent from this text do not survive a reload.
    clearProperties();
    (void)loadXml(root);
    return true;
}

std::set<std::string> ArtifactMng::openedElementSet() const
{
    std::set<std::string> names;
    // Without a game flow the set stays empty, so an unopened artifact that lists elements becomes
    // unavailable at the next refresh.
    if (const GameFlow* flow = ProgressServices::instance().getGameFlow()) {
        for (const auto& entry : flow->getOpenedElementNames())
            names.insert(entry.first);
    }
    return names;
}

void ArtifactMng::checkNewArtifacts()
{
    const std::set<std::string> opened = openedElementSet();
    std::int32_t count = 0;
    for (auto& entry : m_artifacts) {
        // Every artifact is refreshed, the promotion entry included, though just the assemblable
        // ones are counted.
        entry.second->updateAvailability(opened);
        if (entry.second->isNewlyAssemblable())
            ++count;
    }
    // The number is the current total, not the change since the last call: with two unseen
    // artifacts each call posts 2 until they are marked seen. Zero is not posted.
    if (count > 0)
        dispatchNamedEvent(kNewArtifactsEvent, this, &count);
}

void ArtifactMng::notifyNewArtifacts()
{
    const std::set<std::string> opened = openedElementSet();
    int count = 0;
    for (auto& entry : m_artifacts) {
        Artifact& artifact = *entry.second;
        artifact.updateAvailability(opened);
        // Being announced is separate from being seen. With three newly assemblable artifacts, one
        // of them announced earlier, the count is 2 and the third stays new for the badge.
        if (artifact.isNewlyAssemblable() && !artifact.isNotified()) {
            artifact.setNotified();
            ++count;
        }
    }
    if (count == 0)
        return;
    // Kept at once: a restart before the menu is opened must not announce them again.
    save();
    NotificationLog* log = ProgressServices::instance().getNotificationLog();
    if (log == nullptr) {
        ofLog(OF_WARNING, "%d new artifacts are not announced: there is no notification log.", count);
        return;
    }
    // One notice stands for all the artifacts counted; their number is not part of it.
    log->addNotification(std::make_unique<NotificationInfo>("ARTIFACT_NOTIF_MSG", "/artifacts_menu/lock_notif.png",
                                                            "layout", "ArtifactsMenu", ""));
}

void ArtifactMng::clearNewFlags()
{
    for (auto& entry : m_artifacts) {
        // Wider than what is counted as new: the promotion entry and artifacts without elements
        // are marked too. Unavailable ones are passed over, so they can still become new later.
        if (entry.second->isNewlyAvailable())
            entry.second->markSeen();
    }
    // Cannot be mistaken for a count, since checkNewArtifacts posts nothing below 1.
    std::int32_t cleared = -1;
    dispatchNamedEvent(kNewArtifactsEvent, this, &cleared);
    save();
}
