/*
 * Reads an episode file into a LogicEpisode in a fixed order: old state is cleared, the text is
 * fetched through Device and parsed, and the elements are loaded before the reactions and the
 * start and reset names, which are checked against them. Faults are logged, not returned, so a
 * caller learns of them from the state left behind, such as an empty game type or a damaged
 * reactions path. Later, getParameter answers from the episode's own properties first and from the
 * Param entries second.
 */
#include "game/LogicEpisode.h"

#include "core/device/Device.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlParse.h"
#include "core/text/XmlReaders.h"

#include <tinyxml.h>

#include <algorithm>

namespace {

constexpr const char* kDefaultGameType = "main";

std::string childText(const TiXmlElement* parent, const char* name)
{
    return getElementText(parent->FirstChildElement(name), "");
}

// The non-empty texts of the children named `name`.
template <class Visit> void forEachNamedText(const TiXmlElement* parent, const char* name, Visit visit)
{
    // Callers pass the result of FirstChildElement straight in, so a file without the section
    // yields no visits.
    if (!parent)
        return;
    for (const TiXmlElement* child = parent->FirstChildElement(name); child; child = child->NextSiblingElement(name)) {
        const std::string text = getElementText(child, "");
        if (!text.empty())
            visit(text, child);
    }
}

std::string joinNames(const std::vector<std::string>& names)
{
    std::string text;
    // The separator goes in front of a name once there is text before it: Fire and Water give
    // "Fire, Water".
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

} // namespace

// load and getConditions dereference m_conditions without a check, so createConditionList has to
// return an object.
LogicEpisode::LogicEpisode(const std::string& packageName) : m_conditions(createConditionList()), m_name(packageName)
{
}

LogicEpisode::~LogicEpisode() = default;

void LogicEpisode::load(const std::string& path)
{
    // Everything the file defines is cleared first, so that a reload or a broken file
    // never leaves parts of an earlier read behind. Package settings stay.
    m_file = path;
    m_startElements.clear();
    m_resetElements.clear();
    m_conditions->clear();
    m_parameters.clear();
    m_elementList.clear();
    m_reactionTable.clear();
    m_damagedReactionsFile.clear();
    // Clearing the table keeps its chosen form, so the form is put back to XML here, in step with
    // m_reactionsCsv.
    m_reactionTable.setCsvFormat(false);
    m_reactionsCsv = false;
    m_needArtifacts.clear();
    m_layout.clear();
    m_gameType.clear();
    m_saveName.clear();
    m_version = 0;
    m_specTotal = 0;
    clearProperties();

    std::string text;
    Device* device = Device::instance();
    if (!device || !device->readResourceFile(path, text)) {
        ofLog(OF_ERROR, "Episode file %s of game %s cannot be read; the game is empty.", path.c_str(), m_name.c_str());
        return;
    }
    TiXmlDocument document;
    parseXml(document, text);
    // A syntax error ends the load before any field is filled, own properties included. A
    // well-formed file without an Episode element still has its properties read at the end.
    if (document.Error()) {
        ofLog(OF_ERROR, "Episode file %s of game %s is not valid XML (%s, row %d); the game is empty.", path.c_str(),
              m_name.c_str(), document.ErrorDesc(), document.ErrorRow());
        return;
    }

    if (const TiXmlElement* root = document.FirstChildElement("Episode")) {
        m_version = getAttrInt(root, "version", 0);
        m_specTotal = getAttrInt(root, "spec_total", 0);
        m_layout = childText(root, "Layout");
        const std::string elementsFile = childText(root, "Elements");
        const TiXmlElement* reactions = root->FirstChildElement("Reactions");
        const std::string reactionsFile = getElementText(reactions, "");
        // Only the exact text "csv" selects the comma-separated form; any other type, "CSV"
        // included, is read as XML.
        m_reactionsCsv = getAttrString(reactions, "type", "xml") == "csv";
        // The default is reached only under an Episode element. After an early return the type
        // stays empty, which tells an unread file from one that names no type.
        m_gameType = getElementText(root->FirstChildElement("GameType"), kDefaultGameType);

        if (const TiXmlElement* actions = root->FirstChildElement("Actions"))
            m_conditions->load(actions);
        m_saveName = childText(root, "Save");

        // This has to come before the reactions, Start and Reset: each of them looks its names up
        // in the element list.
        if (!elementsFile.empty())
            loadElements(m_elementList, resolvePath(path, elementsFile));
        // The form must be set before the table loads, because load picks its reader by it.
        m_reactionTable.setCsvFormat(m_reactionsCsv);
        if (!reactionsFile.empty()) {
            const std::string reactionsPath = resolvePath(path, reactionsFile);
            m_reactionTable.load(reactionsPath);
            // A truncated or damaged table reads as reactions of names no element has.
            std::vector<std::string> unknown;
            for (const LogicReactionInfo& reaction : m_reactionTable.getReactions()) {
                // The casts give both pointers one type, as the braced list needs, so one loop
                // checks sources and results alike.
                for (const ReactionInfoBase* names : {static_cast<const ReactionInfoBase*>(&reaction.getSources()),
                                                      static_cast<const ReactionInfoBase*>(&reaction.getResults())}) {
                    for (const std::string& name : *names) {
                        // The search of `unknown` keeps each name once, in the order first met,
                        // however many reactions use it.
                        if (!m_elementList.findElement(name) &&
                            std::find(unknown.begin(), unknown.end(), name) == unknown.end())
                            unknown.push_back(name);
                    }
                }
            }
            constexpr std::size_t kNamesLogged = 8;
            // Keeps the log line short: of 11 unknown names the first 8 are shown, followed by
            // "..."; with exactly 8 the list is shown whole.
            if (unknown.size() > kNamesLogged) {
                unknown.resize(kNamesLogged);
                unknown.emplace_back("...");
            }
            // Without an Elements file every reaction name would look unknown, so that case is not
            // held against the reactions file.
            const bool namesUnknown = !unknown.empty() && !elementsFile.empty();
            if (namesUnknown)
                ofLog(OF_ERROR,
                      "Reactions file %s names elements the episode does not define (%s); those reactions "
                      "never happen.",
                      reactionsPath.c_str(), joinNames(unknown).c_str());
            // Unknown names are found only here, while an unreadable, broken or empty file is
            // reported by the table itself; either one records the path.
            if (namesUnknown || m_reactionTable.isDamaged())
                m_damagedReactionsFile = reactionsPath;
        }

        forEachNamedText(root->FirstChildElement("Start"), "Element",
                         [this](const std::string& name, const TiXmlElement* entry) {
                             m_startElements.insert(name);
                             const int count = getAttrInt(entry, "count", 0);
                             LogicElementInfo* element = m_elementList.findElement(name);
                             // A count of 1, or none, leaves the element as it is, while count="5"
                             // stores 5 in the definition itself. If Start repeats a name, the set
                             // holds it once and the last count above 1 stays.
                             if (count > 1 && element)
                                 element->setCount(count);
                         });
        forEachNamedText(root->FirstChildElement("Reset"), "Element",
                         [this](const std::string& name, const TiXmlElement*) { m_resetElements.insert(name); });
        forEachNamedText(root->FirstChildElement("NeedArtifacts"), "Artifact",
                         [this](const std::string& name, const TiXmlElement*) { m_needArtifacts.push_back(name); });

        std::vector<std::string> unknownStart;
        // The iterator advances by hand because erase already returns the next position. The name
        // is copied out first, since erasing destroys it. Afterwards the start set names only
        // elements the list knows.
        for (auto it = m_startElements.begin(); it != m_startElements.end();) {
            if (m_elementList.findElement(*it)) {
                ++it;
            } else {
                unknownStart.push_back(*it);
                it = m_startElements.erase(it);
            }
        }
        if (!unknownStart.empty())
            ofLog(OF_WARNING, "Episode file %s: Start names unknown elements (%s); they are left out.", path.c_str(),
                  joinNames(unknownStart).c_str());
        std::vector<std::string> unknownReset;
        // Unlike the start names, unknown reset names are only reported and stay in the set, so
        // code that walks it must cope with a name that has no element.
        for (const std::string& name : m_resetElements) {
            if (!m_elementList.findElement(name))
                unknownReset.push_back(name);
        }
        if (!unknownReset.empty())
            ofLog(OF_WARNING, "Episode file %s: Reset names unknown elements (%s).", path.c_str(),
                  joinNames(unknownReset).c_str());

        for (const TiXmlElement* block = root->FirstChildElement("Parameters"); block;
             block = block->NextSiblingElement("Parameters")) {
            for (const TiXmlElement* param = block->FirstChildElement("Param"); param;
                 param = param->NextSiblingElement("Param")) {
                const std::string name = getAttrString(param, "name", "");
                const std::string value = getElementText(param, "");
                // All Parameters blocks fill one map, so a later Param replaces an earlier one of
                // the same name. An entry with an empty value is skipped and therefore cannot
                // blank out an earlier one.
                if (!name.empty() && !value.empty())
                    m_parameters[name] = value;
            }
        }
    } else {
        ofLog(OF_ERROR, "Episode file %s of game %s has no Episode element; the game is empty.", path.c_str(),
              m_name.c_str());
    }

    // The episode's own properties, whatever the root is called.
    StringStringProperty::loadXml(document.RootElement());
}

std::string LogicEpisode::getParameter(const std::string& name) const
{
    // An empty property counts as absent: with a property speed="" and a Param speed of 3, the
    // answer is "3".
    const std::string property = getString(name, "");
    if (!property.empty())
        return property;
    // Uses find because operator[] would add an entry for each unknown name and cannot be called
    // in a const method.
    const auto found = m_parameters.find(name);
    return found != m_parameters.end() ? found->second : std::string();
}
