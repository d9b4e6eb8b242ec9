/*
 * Collects copies of opened elements and keeps them in two XML files. An addition from an event or
 * a direct call is filed by game type and sets m_dirty; a later save turns both records into text
 * and clears the flag once both writes succeed. Main elements first wait in m_unsettledMain, while
 * the name index already answers for them, and move into the ordered map when somebody reads it.
 * The visible map is a view of plain pointers into that map, rebuilt on demand, so it must never
 * outlive the records.
 */
#include "game/OpenedElementsManager.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/device/XmlSaveFile.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"
#include "core/text/XmlReaders.h"
#include "game/LogicEpisode.h"
#include "game/LogicReactionInfo.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// Far deeper than the two levels of the store's files.
constexpr int kMaxFileDepth = 16;

std::string documentsPath(const std::string& name)
{
    const Application* application = Application::instance();
    return application != nullptr ? application->documentsPath(name) : name;
}

// Bytes that are not UTF-8 are printed as U+FFFD, so that the file always reads back.
std::string printXml(const TiXmlElement& root)
{
    return XmlSaveFile::print(root);
}

// Empty text counts as blank too, since the search then finds nothing.
bool isBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace

OpenedElementsManager::~OpenedElementsManager()
{
    // Saving comes first because the texts are built from the records that clear drops. Inside a
    // destructor the virtual saveXml resolves to this class's version, even for a derived object.
    save();
    clear();
    stop();
}

bool OpenedElementsManager::readKidsSafe()
{
    const Application* application = Application::instance();
    const Config* config = application != nullptr ? application->getConfig() : nullptr;
    return config != nullptr && config->getBool(cfg::kOptionsKidsSafe);
}

void OpenedElementsManager::init()
{
    m_kidsSafe = readKidsSafe();
    // Loading precedes listening: load may clear a record before filling it, which would drop an
    // element recorded in between.
    load();
    listen(kEventElementOpened);
    listen(kEventElementReaction);
}

void OpenedElementsManager::stop()
{
    unlistenAll();
}

// ---- records

bool OpenedElementsManager::isVisibleRecord(const Game::ElementInfo& record) const
{
    return !(m_kidsSafe && record.isAdult());
}

// The store owns its copy, so a record doesn't depend on how long the game's element lives. The
// two flags get fixed values whatever the game's element held.
std::unique_ptr<Game::ElementInfo> OpenedElementsManager::copyForRecord(const Game::ElementInfo& element)
{
    auto copy = std::make_unique<Game::ElementInfo>(element);
    copy->setFinal(false);
    copy->setHasPair(true);
    return copy;
}

bool OpenedElementsManager::addElement(Game* game, const Game::ElementInfo* element)
{
    if (game == nullptr || element == nullptr || !game->isUnlocked())
        return false;
    const std::string type = game->getGameType();
    if (type == "quest") {
        // A quest game without an episode files its elements under the empty quest name.
        const LogicEpisode* episode = game->getEpisode();
        return addToQuest(episode != nullptr ? episode->getName() : std::string(), *element);
    }
    if (type == "main")
        return addToMain(*element);
    return false;
}

bool OpenedElementsManager::addToQuest(const std::string& quest, const Game::ElementInfo& element)
{
    if (element.isGhost() || element.getName().empty())
        return false;
    // The lookup creates a missing quest record. Ghost and nameless elements are turned away
    // before it, so they leave no empty quest behind.
    Record& record = m_quests[quest];
    if (record.contains(element.getName()))
        return false;
    record.emplace(element.getName(), copyForRecord(element));
    m_dirty = true;
    return true;
}

bool OpenedElementsManager::addToMain(const Game::ElementInfo& element)
{
    if (element.isGhost() || element.getName().empty())
        return false;
    // A reaction's new result comes twice, opened and then as a result: the flat index answers
    // the second time at once.
    if (hasMain(element.getName()))
        return false;
    // It waits for the ordered record until that is read: a discovery walks no tree.
    noteMain(m_unsettledMain.emplace_back(copyForRecord(element)).get());
    // The cached view lacks the new element, so the next getOpenedElements must rebuild it.
    m_visibleValid = false;
    m_dirty = true;
    return true;
}

void OpenedElementsManager::applyKidsSafe()
{
    m_kidsSafe = readKidsSafe();
    m_visibleValid = false;
}

// Ids from the index are positions in m_mainNames. The two agree because noteMain appends to both
// and clearMain empties both.
bool OpenedElementsManager::hasMain(const std::string& name) const
{
    return m_mainIndex.find(name, [this](std::uint32_t at) -> const std::string& { return m_mainNames[at]; }) !=
           NameIndex::kNone;
}

// The caller must have checked hasMain first, as the index accepts a duplicate without noticing.
// The third name added, for example, gets id 2 and lands in m_mainNames[2].
void OpenedElementsManager::noteMain(const Game::ElementInfo* record)
{
    m_mainIndex.add(record->getName());
    m_mainNames.push_back(record->getName());
}

void OpenedElementsManager::settleMain() const
{
    for (std::unique_ptr<Game::ElementInfo>& record : m_unsettledMain) {
        // Moving the pointer leaves the element itself in place, so this name stays usable while
        // the map copies it as its key.
        const std::string& name = record->getName();
        m_main.emplace(name, std::move(record));
    }
    // The entries left here are emptied pointers; keeping them would make the next settling read a
    // name through null.
    m_unsettledMain.clear();
}

const OpenedElementsManager::Record& OpenedElementsManager::getMainRecord() const
{
    settleMain();
    return m_main;
}

// Kids-safe mode filters only this view. With ten records, two of them adult, it holds eight,
// while m_main keeps all ten and saves them.
const Game::ElementMap& OpenedElementsManager::getOpenedElements() const
{
    settleMain();
    if (!m_visibleValid) {
        m_visible.clear();
        for (const auto& [name, record] : m_main) {
            if (isVisibleRecord(*record))
                m_visible.emplace_hint(m_visible.end(), name, record.get());
        }
        m_visibleValid = true;
    }
    return m_visible;
}

// The view goes first, since its pointers refer to elements that m_main owns; an empty view of an
// empty record is already valid. The dirty flag is left alone: clearing by itself causes no write,
// but if a save was already pending, it writes the emptied record.
void OpenedElementsManager::clearMain()
{
    m_visible.clear();
    m_visibleValid = true;
    m_main.clear();
    m_unsettledMain.clear();
    m_mainIndex.clear();
    m_mainNames.clear();
}

void OpenedElementsManager::clearQuests()
{
    m_quests.clear();
}

void OpenedElementsManager::clear()
{
    clearMain();
    clearQuests();
}

// ---- events

bool OpenedElementsManager::processEvent(Event* event)
{
    if (event == nullptr)
        return false;
    // The cast checks nothing, so both events handled below must come from a Game.
    Game* game = static_cast<Game*>(event->sender);
    if (event->name == kEventElementOpened) {
        addElement(game, event->paramAs<Game::ElementInfo>());
    } else if (event->name == kEventElementReaction) {
        const LogicReactionInfo* reaction = event->paramAs<Game::ReactionInfo>();
        if (game == nullptr || reaction == nullptr)
            return false;
        // Counts just the results a record gained in this loop. Of three results, one unknown to
        // the game and one already recorded, the count ends at 1.
        std::int32_t added = 0;
        for (const std::string& name : reaction->getResults()) {
            const Game::ElementInfo* record = game->findElement(name);
            if (record != nullptr && addElement(game, record))
                ++added;
        }
        if (added > 0)
            dispatchNamedEvent(kEventElementAbsolutelyNewDiscovered, this, &added);
    }
    return false;
}

// ---- files

std::unique_ptr<Game::ElementInfo> OpenedElementsManager::readElement(const TiXmlElement* element)
{
    auto record = std::make_unique<Game::ElementInfo>();
    record->load(element);
    if (record->getName().empty())
        return nullptr;
    return record;
}

void OpenedElementsManager::saveXml(TiXmlNode* node)
{
    if (node == nullptr)
        return;
    for (const auto& [name, record] : getMainRecord()) {
        TiXmlElement* element = addXmlElement(node, "Element");
        record->save(element);
    }
}

// Merges into what is already recorded, without clearing first; load does the clearing.
void OpenedElementsManager::loadXml(const TiXmlElement* node)
{
    if (node == nullptr)
        return;
    for (const TiXmlElement* child = node->FirstChildElement("Element"); child;
         child = child->NextSiblingElement("Element"))
        insertLoaded(readElement(child));
}

void OpenedElementsManager::insertLoaded(std::unique_ptr<Game::ElementInfo> record)
{
    if (!record || hasMain(record->getName()))
        return;
    // The name must be noted before the move below, after which the pointer is null. The dirty
    // flag stays as it was, because loading brings nothing new to write.
    noteMain(record.get());
    const std::string& name = record->getName();
    m_main.emplace(name, std::move(record));
    m_visibleValid = false;
}

void OpenedElementsManager::loadQuests(const TiXmlElement* root)
{
    for (const TiXmlElement* quest = root->FirstChildElement("Elements"); quest;
         quest = quest->NextSiblingElement("Elements")) {
        // Two blocks with the same quest name merge into one record, and a block without elements
        // still leaves an entry, which questText writes back.
        Record& record = m_quests[getAttrString(quest, "name", "")];
        for (const TiXmlElement* child = quest->FirstChildElement("Element"); child;
             child = child->NextSiblingElement("Element")) {
            std::unique_ptr<Game::ElementInfo> element = readElement(child);
            if (element && !record.contains(element->getName())) {
                // A copy of the name, independent of the element whose pointer is moved in the
                // next statement.
                const std::string name = element->getName();
                record.emplace(name, std::move(element));
            }
        }
    }
}

OpenedElementsManager::ReadResult OpenedElementsManager::readFile(const std::string& path, TiXmlDocument& document,
                                                                  std::string& text) const
{
    Device* device = Device::instance();
    text.clear();
    if (device == nullptr || !device->readFile(path, text)) {
        // Existence is asked only after a failed read, to tell a file that was never written from
        // one that must be preserved.
        if (device == nullptr || !device->fileExists(path))
            return ReadResult::Missing;
        ofLog(OF_ERROR, "Opened elements file %s exists but cannot be read; it is kept aside.", path.c_str());
        return ReadResult::Unreadable;
    }
    // An empty file holds no records; writing over it loses nothing.
    if (isBlank(text)) {
        ofLog(OF_WARNING, "Opened elements file %s is empty.", path.c_str());
        return ReadResult::Empty;
    }
    // The shared reader: bounded nesting, UTF-8 text only (a file that is not would be written
    // back other than it was read), XML with a root element; each refusal is logged.
    const XmlSaveFile file("Opened elements file", "it is kept aside", kMaxFileDepth);
    return file.parse(text, path, document) ? ReadResult::Loaded : ReadResult::Broken;
}

void OpenedElementsManager::noteReadResult(FileState& state, const std::string& path, ReadResult result,
                                           std::string text)
{
    // Starting afresh drops whatever an earlier load had left to keep aside, and lets the next
    // write failure be logged again.
    state = FileState();
    if (result == ReadResult::Broken)
        state.broken.noteCopy(path, std::move(text));
    else if (result == ReadResult::Unreadable)
        state.broken.noteMove(path);
}

void OpenedElementsManager::load()
{
    {
        TiXmlDocument document;
        std::string text;
        const std::string path = documentsPath(kMainFile);
        const ReadResult result = readFile(path, document, text);
        noteReadResult(m_mainFile, path, result, std::move(text));
        // A missing or unreadable file leaves the records in memory as they were; an empty or
        // broken one clears them.
        if (result != ReadResult::Missing && result != ReadResult::Unreadable)
            clearMain();
        if (result == ReadResult::Loaded)
            loadXml(document.RootElement());
    }
    // The quest file is read whatever became of the main file: each stands on its own.
    TiXmlDocument document;
    std::string text;
    const std::string path = documentsPath(kQuestFile);
    const ReadResult result = readFile(path, document, text);
    noteReadResult(m_questFile, path, result, std::move(text));
    if (result != ReadResult::Missing && result != ReadResult::Unreadable)
        clearQuests();
    if (result == ReadResult::Loaded)
        loadQuests(document.RootElement());
}

std::string OpenedElementsManager::mainText()
{
    TiXmlElement root("Elements");
    saveXml(&root);
    return printXml(root);
}

std::string OpenedElementsManager::questText()
{
    TiXmlElement root("Quests");
    for (const auto& [quest, record] : m_quests) {
        TiXmlElement* elements = addXmlElement(&root, "Elements");
        elements->SetAttribute("name", quest.c_str());
        for (const auto& [name, element] : record)
            element->save(addXmlElement(elements, "Element"));
    }
    return printXml(root);
}

bool OpenedElementsManager::writeFile(const std::string& path, const std::string& text, FileState& state)
{
    // Until the unloaded file has been kept aside nothing is written over it, and the false result
    // keeps the store dirty.
    if (!state.broken.keepAside("Opened elements file"))
        return false;
    Device* device = Device::instance();
    // Off the main thread, like the game saves: the frame after a discovery never waits on the disk.
    if (device != nullptr && device->writeFileLater(path, text)) {
        state.failureLogged = false;
        return true;
    }
    if (!state.failureLogged) {
        state.failureLogged = true;
        ofLog(OF_ERROR, "Opened elements file %s could not be written; it will be tried again.", path.c_str());
    }
    return false;
}

// The wait runs from the first unsaved frame, and further discoveries don't restart it, so a
// steady stream of them cannot postpone the save. With a delay of 2 seconds, say, discoveries at 0
// and 1.5 go out together at about 2.
void OpenedElementsManager::updatePendingSave(const ZTime& dt)
{
    if (!m_dirty) {
        m_unsavedFor = 0.0;
        return;
    }
    m_unsavedFor += dt.toSeconds();
    if (m_unsavedFor < Game::kSaveDelaySeconds)
        return;
    // Reset before saving, so a failed write waits the whole delay again instead of being repeated
    // each frame.
    m_unsavedFor = 0.0;
    save();
}

void OpenedElementsManager::save()
{
    if (!m_dirty)
        return;
    const bool mainWritten = writeFile(documentsPath(kMainFile), mainText(), m_mainFile);
    // Attempted even when the main file failed. One flag covers both files, so if either write
    // fails, the next save writes both again.
    const bool questWritten = writeFile(documentsPath(kQuestFile), questText(), m_questFile);
    m_dirty = !(mainWritten && questWritten);
}
