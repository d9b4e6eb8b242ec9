/*
 * Keeps two maps keyed by screen name: what each screen is, and the created screens with their use
 * counts. Loading a configuration runs through loadConfigText() and readRoot() into
 * registerLayout(), which fills the first map. acquire() creates a screen from its description on
 * first use and counts it up; release() only counts down. Screens are deleted by the two purges,
 * the aspect event and the destructor, so a pointer from acquire() holds until one of those
 * removes the screen.
 */
#include "screens/LayoutManager.h"

#include "core/app/FactoryRegistry.h"
#include "core/events/Event.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"
#include "core/text/XmlReaders.h"
#include "screens/Layout.h"

#include <tinyxml.h>

#include <fstream>
#include <iterator>

namespace layouts {
const std::string kGameChanging = "LayoutGameChanging", kMainMenu = "MainMenu", kGroups = "Groups",
                  kReaction = "Reaction", kReactionResult = "ReactionResult", kBejoined = "Bejoined",
                  kOptions = "Options", kPlayMenu = "PlayMenu", kQuestsMenu = "QuestsMenu",
                  kPuzzlesMenu = "PuzzlesMenu", kArtifactsMenu = "ArtifactsMenu", kMainGameMenu = "MainGameMenu",
                  kMiniGamesMenu = "MiniGamesMenu", kPinCode = "PinCode", kLanguage = "Language", kHint1 = "Hint1",
                  kShop = "Shop", kShopMoney = "ShopMoney", kCredits = "Credits", kTeaser = "Teaser";
} // namespace layouts

LayoutManager::~LayoutManager()
{
    // The map owns the screens through raw pointers, so they are deleted here whatever their use
    // counts.
    for (auto& [name, entry] : m_loaded)
        delete entry.first;
    m_loaded.clear();
}

bool LayoutManager::loadConfig(const std::string& fileName)
{
    // Read whole and parsed through the nesting guard, like every other file.
    std::ifstream in(fileName, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that does not open sets the fail bit without the end-of-file bit, so both tests fail
    // and it is refused. An empty file passes here and is turned down by loadConfigText().
    if (!in.good() && !in.eof()) {
        ofLog(OF_ERROR, "Screens: cannot read %s; no screens are described.", fileName.c_str());
        return false;
    }
    return loadConfigText(text, fileName);
}

bool LayoutManager::loadConfigText(const std::string& text, const std::string& source)
{
    TiXmlDocument document;
    parseXml(document, text);
    // A broken text returns before anything is stored, so earlier descriptions and the landscape
    // flag stay as they were.
    if (document.Error()) {
        ofLog(OF_ERROR, "Screens: the screen list %s is broken (%s, row %d); no screens are described.", source.c_str(),
              document.ErrorDesc(), document.ErrorRow());
        return false;
    }
    return readRoot(document.RootElement(), source);
}

bool LayoutManager::readRoot(const TiXmlElement* root, const std::string& source)
{
    if (!root || std::string(root->Value()) != "Layouts") {
        ofLog(OF_ERROR, "Screens: %s has no Layouts element; no screens are described.", source.c_str());
        return false;
    }
    // A missing "aspect" counts as landscape; any value other than exactly "landscape" clears the
    // flag.
    m_landscape = getAttrString(root, "aspect", "landscape") == "landscape";
    for (const TiXmlElement* e = root->FirstChildElement("Layout"); e; e = e->NextSiblingElement("Layout"))
        registerLayout(getAttrString(e, "name", ""), getAttrString(e, "xml", ""), getAttrString(e, "class", "Layout"));
    return true;
}

void LayoutManager::registerLayout(const std::string& name, const std::string& xmlFile, const std::string& className)
{
    // The first description of a name wins and later ones are dropped silently, so loading a
    // second list adds new names but does not replace known ones.
    if (name.empty() || m_descriptions.contains(name))
        return;
    m_descriptions.emplace(name, Description{className, xmlFile});
}

Layout* LayoutManager::createLayout(const std::string& name)
{
    auto it = m_descriptions.find(name);
    if (it == m_descriptions.end())
        return nullptr;
    std::unique_ptr<Layout> layout = createByName<Layout>(FactoryRegistry::instance(), it->second.className);
    if (!layout) {
        // Asking for the plain class "Layout" may end in the fallback as a normal case, so the
        // warning is kept for other class names.
        if (it->second.className != "Layout")
            ofLog(OF_WARNING, "Screens: class %s of screen %s is not a screen class; a plain screen is used.",
                  it->second.className.c_str(), name.c_str());
        layout = std::make_unique<Layout>();
    }
    layout->setName(name);
    layout->setXmlFile(it->second.xmlFile);
    // Ownership passes to the caller as a raw pointer; acquire() puts it into m_loaded.
    return layout.release();
}

Layout* LayoutManager::acquire(const std::string& name)
{
    auto it = m_loaded.find(name);
    if (it == m_loaded.end()) {
        Layout* layout = createLayout(name);
        if (!layout)
            return nullptr;
        // Starts at 0 because the increment below serves new and already loaded screens alike: the
        // first acquire() gives 1, the second 2. An unknown name returned above without leaving an
        // entry.
        it = m_loaded.emplace(name, std::make_pair(layout, std::uint64_t{0})).first;
    }
    ++it->second.second;
    return it->second.first;
}

Layout* LayoutManager::find(const std::string& name) const
{
    auto it = m_loaded.find(name);
    // A screen whose count has dropped to 0 is reported as absent although it is still loaded.
    // Until it is purged, acquire() brings the same object back.
    return it != m_loaded.end() && it->second.second > 0 ? it->second.first : nullptr;
}

void LayoutManager::release(const std::string& name)
{
    auto it = m_loaded.find(name);
    // The count is unsigned: a surplus release at 0 would wrap to the largest value and keep
    // purgeUnused() from removing the screen.
    if (it != m_loaded.end() && it->second.second > 0)
        --it->second.second;
}

long long LayoutManager::useCount(const std::string& name) const
{
    auto it = m_loaded.find(name);
    return it == m_loaded.end() ? -1 : static_cast<long long>(it->second.second);
}

void LayoutManager::purgeUnused()
{
    for (auto it = m_loaded.begin(); it != m_loaded.end();) {
        if (it->second.second == 0) {
            delete it->second.first;
            // erase() returns the next entry; the old iterator is no longer valid and must not be
            // advanced.
            it = m_loaded.erase(it);
        } else {
            ++it;
        }
    }
}

void LayoutManager::purgeAllExcept(Layout* keep)
{
    for (auto it = m_loaded.begin(); it != m_loaded.end();) {
        // Use counts play no part here: screens still in use are deleted too. A null `keep`
        // matches no entry, so everything goes, while the kept screen retains its count.
        if (it->second.first != keep) {
            delete it->second.first;
            it = m_loaded.erase(it);
        } else {
            ++it;
        }
    }
}

bool LayoutManager::processEvent(Event* event)
{
    if (event && event->name == "system_aspect_changing_event") {
        for (auto& [name, entry] : m_loaded) {
            // Every loaded screen gets both calls before its deletion, including those with a use
            // count of 0.
            entry.first->onDeactivate();
            entry.first->onHide();
            delete entry.first;
        }
        m_loaded.clear();
        // Emptied because registerLayout() does not replace existing names. Until a configuration
        // is loaded again, acquire() returns null for every name.
        m_descriptions.clear();
    }
    return false;
}
