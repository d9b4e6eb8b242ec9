// The save file of a game: where it lives, its version probe, writing and reading it, and
// bringing it up to the episode's version.

#include "game/Game.h"

#include "core/app/Application.h"
#include "core/device/Device.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"
#include "core/text/XmlReaders.h"
#include "game/EpisodeConverter.h"
#include "game/GameSaveXml.h"
#include "game/LogicEpisode.h"
#include "game/SaveText.h"

#include <tinyxml.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

namespace {

constexpr const char* kRootName = "Save";
// A save is five levels deep; far deeper text is not a save, and the XML reader recurses
// once per level, so it is refused before parsing.
constexpr int kMaxSaveDepth = 64;

// Parses a save text. False when it is not whole, valid XML (the reason is logged); the
// document then holds what was read before the fault, or nothing for text nested too
// deep.
bool parseSave(const std::string& text, const std::string& file, TiXmlDocument& document)
{
    if (xmlNestingDepth(text) > kMaxSaveDepth) {
        ofLog(OF_ERROR, "Save file %s nests elements deeper than %d levels; it is not read.", file.c_str(),
              kMaxSaveDepth);
        return false;
    }
    parseXml(document, text);
    if (document.Error()) {
        ofLog(OF_ERROR, "Save file %s is not valid XML (%s, row %d, column %d).", file.c_str(), document.ErrorDesc(),
              document.ErrorRow(), document.ErrorCol());
        return false;
    }
    if (text.find('\0') != std::string::npos) {
        ofLog(OF_ERROR, "Save file %s holds a zero byte; what follows it is not read.", file.c_str());
        return false;
    }
    return true;
}

bool isBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// "1" is true, any other number false; nothing for a value that is missing or no number.
std::optional<bool> readFlagValue(const TiXmlElement* element, const std::string& file)
{
    const std::optional<std::uint64_t> value = readSaveUnsigned(element, "value", file);
    if (!value)
        return std::nullopt;
    return *value == 1;
}

void addFlagEntry(TiXmlElement* root, const char* name, bool value)
{
    addXmlElement(root, name)->SetAttribute("value", value ? "1" : "0");
}

void addFlagText(TiXmlElement* element, const char* name, bool value)
{
    addXmlText(addXmlElement(element, name), value ? "1" : "0");
}

} // namespace

std::string Game::getSavePath() const
{
    const std::string name = m_episode != nullptr ? m_episode->getSaveName() : std::string();
    Application* application = Application::instance();
    return application != nullptr ? application->documentsPath(name) : name;
}

int Game::getSaveVersion()
{
    if (m_saveVersion >= 0)
        return m_saveVersion;
    m_saveVersion = 2;
    std::string text;
    if (!readSaveFile(text))
        return m_saveVersion;
    TiXmlDocument document;
    // A file that does not parse holds no version; the game keeps the current one.
    if (!parseSave(text, getSavePath(), document)) {
        ofLog(OF_ERROR, "Save file %s: its version is taken as 2.", getSavePath().c_str());
        return m_saveVersion;
    }
    const TiXmlElement* root = document.RootElement();
    if (root != nullptr && root->ValueStr() == kRootName) {
        int version = 0;
        m_saveVersion = root->QueryIntAttribute("save_version", &version) == TIXML_SUCCESS ? version : 0;
    }
    return m_saveVersion;
}

// ---- element entries

bool Game::ElementInfo::save(TiXmlElement* element)
{
    if (element == nullptr)
        return false;
    element->SetAttribute("ghost_time", std::to_string(m_ghostTime));
    element->SetAttribute("count", std::to_string(m_count));
    element->SetAttribute("initial", std::to_string(m_initial));
    element->SetAttribute("discovered", m_discovered ? "1" : "0");
    addFlagText(element, "Final", m_final);
    addFlagText(element, "HasPair", m_hasPair);
    return LogicElementInfo::save(element);
}

bool Game::ElementInfo::load(const TiXmlElement* element)
{
    if (element == nullptr)
        return false;
    const std::string file = "Element entry";
    m_ghostTime = readSaveInt(element, "ghost_time", file).value_or(0);
    m_count = readSaveInt(element, "count", file).value_or(0);
    m_initial = readSaveInt32(element, "initial", file).value_or(0);
    m_discovered = readSaveInt(element, "discovered", file).value_or(0) != 0;
    m_final = getElementTextInt(element->FirstChildElement("Final"), 0) != 0;
    m_hasPair = getElementTextInt(element->FirstChildElement("HasPair"), 0) != 0;
    return LogicElementInfo::load(element);
}

// ---- writing

void Game::saveRootAttributes(TiXmlElement* root)
{
    root->SetValue(kRootName);
    root->SetAttribute("completed", m_completed ? "1" : "0");
    // A state held in memory is in the current form: before its version was ever asked, it
    // is written as current, never as the unknown -1 that would send it through the upgrade.
    root->SetAttribute("save_version", std::to_string(m_saveVersion >= 0 ? m_saveVersion : 2));
    root->SetAttribute("episode_version", std::to_string(m_episodeVersion));
}

void Game::saveRootTail(TiXmlElement* root)
{
    TiXmlElement* actions = addXmlElement(root, "Actions");
    if (m_episode != nullptr)
        m_episode->getConditions().saveState(actions);
    if (!m_rememberedElement.empty())
        addXmlElement(root, "Rememeber")->SetAttribute("name", m_rememberedElement);
    addFlagEntry(root, "Unlocked", m_unlocked);
    addFlagEntry(root, "CanOpened", m_canOpened);
}

bool Game::saveXml(TiXmlNode* node)
{
    TiXmlElement* root = node != nullptr ? node->ToElement() : nullptr;
    if (root == nullptr)
        return false;
    saveRootAttributes(root);
    TiXmlElement* elements = addXmlElement(root, "ElementList");
    for (const auto& [name, record] : m_elements) {
        if (record->isDiscovered())
            record->save(addXmlElement(elements, "Element"));
    }
    TiXmlElement* last = addXmlElement(root, "LastReactions");
    for (const LogicReactionInfo& reaction : m_lastReactions)
        writeSaveReaction(last, reaction);
    TiXmlElement* all = addXmlElement(root, "AllReactions");
    for (const ReactionInfo& reaction : getAllReactions())
        writeSaveAllReaction(all, reaction);
    saveRootTail(root);
    return StringStringProperty::saveXml(root);
}

std::string Game::saveText()
{
    // The root and its small tail as a tree, printed; the lists go in after the root's
    // start tag (the tail always holds Unlocked and CanOpened, so that tag ends its line).
    TiXmlDocument document;
    auto* root = new TiXmlElement(kRootName);
    document.LinkEndChild(root);
    saveRootAttributes(root);
    saveRootTail(root);
    StringStringProperty::saveXml(root);
    Device* device = Device::instance();
    root->SetAttribute("version", device != nullptr ? device->getVersion() : std::string());
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    printer.SetLineBreak("\n");
    document.Accept(&printer);
    const std::string& rest = printer.Str();
    const std::size_t startTagEnd = rest.find('\n') + 1;

    std::string text;
    text.reserve(rest.size() + 256 * (m_elements.size() + m_lastReactions.size() + getAllReactions().size()));
    text.append(rest, 0, startTagEnd);
    {
        SaveTextWriter lists(text, 1);
        lists.open("ElementList");
        for (const auto& [name, record] : m_elements) {
            if (record->isDiscovered())
                writeSaveElementText(lists, *record);
        }
        lists.close();
        lists.open("LastReactions");
        for (const LogicReactionInfo& reaction : m_lastReactions)
            writeSaveReactionText(lists, reaction);
        lists.close();
        lists.open("AllReactions");
        for (const ReactionInfo& reaction : getAllReactions())
            writeSaveAllReactionText(lists, reaction);
        lists.close();
    } // the writer cuts the text to what it wrote
    text.append(rest, startTagEnd, std::string::npos);
    return text;
}

void Game::saveSoon()
{
    if (!m_saveDue)
        m_saveDueIn = kSaveDelaySeconds;
    m_saveDue = true;
}

void Game::flushSave()
{
    if (!m_saveDue)
        return;
    m_saveDue = false;
    save();
}

void Game::updatePendingSave(const ZTime& dt)
{
    if (!m_saveDue)
        return;
    m_saveDueIn -= dt.toSeconds();
    if (m_saveDueIn <= 0.0)
        flushSave();
}

void Game::save()
{
    // A whole save now takes in whatever was asked for later.
    m_saveDue = false;
    if (m_episode == nullptr)
        return;
    Device* device = Device::instance();
    const std::string path = getSavePath();
    if (device == nullptr || m_episode->getSaveName().empty()) {
        ofLog(OF_ERROR, "Game %s cannot save: %s.", m_episode->getName().c_str(),
              device == nullptr ? "there is no device" : "its episode names no save file");
        return;
    }
    // A save that did not load whole is kept aside first; until it is, nothing replaces it.
    if (!m_brokenSave.keepAside("Save file"))
        return;
    // One whole-file replacement, done off the main thread: a crash leaves the previous
    // save or this one.
    if (!device->writeFileLater(path, saveText()))
        ofLog(OF_ERROR, "Save file %s could not be written; the previous save stays.", path.c_str());
}

// ---- reading

void Game::loadXml(const std::string& text)
{
    const std::string file = getSavePath();
    TiXmlDocument document;
    const bool whole = parseSave(text, file, document);
    const TiXmlElement* root = document.RootElement();
    const bool isSave = root != nullptr && root->ValueStr() == kRootName;
    if (!whole || !isSave) {
        if (whole)
            ofLog(OF_ERROR, "Save file %s has the root element %s instead of Save; nothing is loaded.", file.c_str(),
                  root != nullptr ? root->Value() : "(none)");
        if (m_episode != nullptr && !m_episode->getSaveName().empty() && !isBlank(text))
            m_brokenSave.noteCopy(file, text);
        if (!isSave)
            return;
        ofLog(OF_ERROR, "Save file %s: what was read before the fault is loaded.", file.c_str());
    }

    if (const std::optional<std::int64_t> completed = readSaveInt(root, "completed", file))
        m_completed = *completed != 0;
    if (m_saveVersion < 0)
        m_saveVersion = readSaveInt32(root, "save_version", file).value_or(0);
    if (const std::optional<std::int32_t> version = readSaveInt32(root, "episode_version", file))
        m_episodeVersion = *version;
    if (const TiXmlElement* unlocked = root->FirstChildElement("Unlocked")) {
        if (const std::optional<bool> value = readFlagValue(unlocked, file))
            m_unlocked = *value;
    }

    std::size_t dropped = 0;
    std::size_t unknownElements = 0;
    // The records below take their flags from the save.
    forgetPairFlags();
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string& kind = child->ValueStr();
        if (kind == "ElementList") {
            for (const TiXmlElement* entry = child->FirstChildElement(); entry; entry = entry->NextSiblingElement())
                unknownElements += readSaveElement(*this, entry, file) ? 0 : 1;
        } else if (kind == "LastReactions") {
            ReactionInfo reaction;
            for (const TiXmlElement* entry = child->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
                if (readSaveReaction(entry, reaction, file))
                    m_lastReactions.emplace_back(reaction);
            }
        } else if (kind == "AllReactions") {
            // Kept whatever the adult filter or the qualifiers offer now: a record dropped
            // here would be gone for good at the next save.
            ReactionInfo reaction;
            for (const TiXmlElement* entry = child->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
                if (!readSaveReaction(entry, reaction, file))
                    continue;
                bool known = !reaction.getSources().isEmpty();
                for (const std::string& name : reaction.getSources())
                    known = known && findElement(name) != nullptr;
                for (const std::string& name : reaction.getResults())
                    known = known && findElement(name) != nullptr;
                if (known)
                    addMadeReaction(reaction);
                else
                    ++dropped;
            }
        } else if (kind == "Actions") {
            if (m_episode != nullptr)
                m_episode->getConditions().loadState(child);
        } else if (kind == "Rememeber") {
            if (const char* name = child->Attribute("name"))
                m_rememberedElement = name;
        } else if (kind == "Unlocked") {
            if (const std::optional<bool> value = readFlagValue(child, file))
                m_unlocked = *value;
        } else if (kind == "CanOpened") {
            if (const std::optional<bool> value = readFlagValue(child, file))
                m_canOpened = *value;
        }
    }
    // What the episode does not define (a damaged or older element list, say) would be
    // gone at the next save: the file as it was is kept aside first.
    if (dropped != 0 || unknownElements != 0) {
        ofLog(OF_ERROR,
              "Save file %s names %zu elements and %zu made reactions the episode does not define; it is kept "
              "aside before the game saves.",
              file.c_str(), unknownElements, dropped);
        if (whole && m_episode != nullptr && !m_episode->getSaveName().empty())
            m_brokenSave.noteCopy(file, text);
    }

    // Opening again changes nothing but applies the AsLast rule in name order; copied
    // first because opening sends events.
    std::vector<std::pair<std::string, std::int64_t>> opened;
    for (const auto& [name, record] : getAllOpenedElements())
        opened.emplace_back(name, record->getGhostTime());
    for (const auto& [name, ghostTime] : opened) {
        openElement(name, ghostTime, false);
        if (ghostTime < 1)
            continue;
        for (auto timer = m_ghostTimers.begin(); timer != m_ghostTimers.end();)
            timer = timer->second == name ? m_ghostTimers.erase(timer) : std::next(timer);
        m_ghostTimers.emplace(ghostTime, name);
    }
    StringStringProperty::loadXml(root);
}

// ---- conversion

void Game::convertSave()
{
    if (m_episode == nullptr)
        return;
    // A converter that leaves the version where it was, or sends it back to one already
    // passed, would loop for ever.
    std::set<std::int32_t> passed;
    while (m_episodeVersion != m_episode->getVersion()) {
        if (!passed.insert(m_episodeVersion).second) {
            ofLog(OF_ERROR, "Episode converters of %s come back to version %d; the save stays at that version.",
                  m_episode->getName().c_str(), m_episodeVersion);
            return;
        }
        findEpisodeConverter(m_episode->getName(), m_episodeVersion)->convert(*this);
    }
}
