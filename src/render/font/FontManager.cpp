/*
 * Reads the font configuration into named sections and hands out fonts by name, loading each one
 * on first use. loadLanguage() drops all fonts and lists the common entries with the language's
 * own as pending; getFont() moves an entry from the pending list to the loaded fonts. Loading a
 * language needs readConfig() first, or it leaves nothing to load. The code-point table is held by
 * a share of its own, because pending fonts load long after loadLanguage() has returned.
 */
#include "render/font/FontManager.h"

#include "core/app/Application.h"
#include "core/device/Device.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlParse.h"
#include "core/text/XmlReaders.h"
#include "render/font/uniMapper.h"

#include <tinyxml.h>

#include <cmath>
#include <set>

namespace {

FontManager* g_instance = nullptr;

// Deeper files are refused before parsing: the XML reader recurses per level.
constexpr int kMaxXmlDepth = 64;
constexpr float kMaxFontSize = 512.0f;

// Lays the entries over what the section already holds: one with a known name replaces the earlier
// entry, which is how a language overrides a common font.
void readFontEntries(const TiXmlElement* parent, const std::string& configPath, FontManager::Section& into)
{
    for (const TiXmlElement* e = parent->FirstChildElement("Font"); e != nullptr; e = e->NextSiblingElement("Font")) {
        FontManager::FontEntry entry;
        entry.name = getAttrString(e, "name", "");
        entry.path = getAttrString(e, "path", "");
        // A negative size loaded with no glyphs; ours are 14 to 30.
        entry.size =
            readNumberOr<float>(getAttrString(e, "size", "0"), 0.0f, {configPath, "font size"}, 0.0f, kMaxFontSize);
        entry.lineHeight = readNumberOr<float>(getAttrString(e, "line_height", "0"), 0.0f,
                                               {configPath, "font line_height"}, 0.0f, 4 * kMaxFontSize);
        entry.loadAllCharacters = getAttrInt(e, "load_all_characters", 0) != 0;
        // An absent size reads as "0", so the zero test catches it together with a size written as
        // 0.
        if (entry.name.empty() || entry.path.empty() || entry.size == 0.0f) {
            ofLog(OF_WARNING, "%s: font entry \"%s\" without name, path or size is skipped", configPath.c_str(),
                  entry.name.c_str());
            continue;
        }
        // Resolved only after the test above, which has to see the path as it was written.
        entry.path = resolvePath(configPath, entry.path);
        into[entry.name] = entry;
    }
}

std::string resourcePathOf(const std::string& path)
{
    if (Application* app = Application::instance())
        return app->resourcePath(path);
    return path;
}

} // namespace

FontManager* FontManager::instance()
{
    return g_instance;
}
void FontManager::setInstance(FontManager* manager)
{
    g_instance = manager;
}

void FontManager::readConfig(const std::string& path)
{
    // The old sections go before the file is read. After a failure hasConfig() is therefore true,
    // while section() finds nothing.
    m_sections = std::make_unique<std::map<std::string, Section>>();

    std::string text;
    Device* device = Device::instance();
    if (device == nullptr || !device->readResourceFile(path, text)) {
        ofLog(OF_ERROR, "%s: font configuration cannot be read; no fonts are configured", path.c_str());
        return;
    }
    if (xmlNestingDepth(text) > kMaxXmlDepth) {
        ofLog(OF_ERROR, "%s: font configuration nests too deep; no fonts are configured", path.c_str());
        return;
    }
    TiXmlDocument document;
    parseXml(document, text);
    if (document.Error()) {
        ofLog(OF_ERROR, "%s: font configuration is not valid XML (%s); no fonts are configured", path.c_str(),
              document.ErrorDesc());
        return;
    }
    const TiXmlElement* fonts = document.FirstChildElement("Fonts");
    if (fonts == nullptr) {
        ofLog(OF_ERROR, "%s: font configuration has no \"Fonts\" element", path.c_str());
        return;
    }

    // Only direct "Font" children are read here, so fonts inside a "Language" element stay out of
    // the common section. This pass comes first, wherever the common entries stand in the file.
    Section common;
    readFontEntries(fonts, path, common);
    (*m_sections)["common"] = common;

    // Each language section starts again from the common entries, so a language never
    // inherits the fonts of a language read before it.
    for (const TiXmlElement* language = fonts->FirstChildElement("Language"); language != nullptr;
         language = language->NextSiblingElement("Language")) {
        const std::string name = toUpper(getAttrString(language, "name", ""));
        if (name.empty())
            continue;
        Section section = common;
        readFontEntries(language, path, section);
        // emplace keeps the first section of a name, so a second "Language" element with the same
        // name has no effect. The upper-case names cannot collide with the lower-case "common".
        m_sections->emplace(name, std::move(section));
    }
}

std::optional<FontManager::Section> FontManager::section(const std::string& name) const
{
    if (m_sections == nullptr)
        return std::nullopt;
    const auto it = m_sections->find(name);
    if (it == m_sections->end())
        return std::nullopt;
    return it->second;
}

void FontManager::loadLanguage(const std::string& language, uniMapper* mapper)
{
    // Comes before the configuration test, so the fonts of the previous language are gone even
    // when there is nothing to replace them.
    clear();
    if (m_sections == nullptr)
        return;
    Section table = section("common").value_or(Section{});
    // The name must match the stored upper-case one exactly; a language without a section gets the
    // common fonts alone.
    if (const auto own = section(language))
        for (const auto& [name, entry] : *own)
            table[name] = entry;
    // Takes the share that keeps the table alive until the pending fonts are loaded; clear() and
    // the destructor give it up by holding null.
    uniMapper::hold(m_pendingMapper, mapper);
    for (const auto& [name, entry] : table) {
        // The fraction is cut off: 20.6 becomes 20.
        const int lineHeight = entry.lineHeight > 0 ? static_cast<int>(entry.lineHeight) : 0;
        // The scale is stored with the entry, so a later setScale() does not reach fonts that are
        // already pending.
        m_pending[name] = PendingFont{resourcePathOf(entry.path), lineHeight, entry.size, m_scale};
    }
}

std::optional<std::string> FontManager::firstDamagedFontFile() const
{
    if (m_sections == nullptr)
        return std::nullopt;
    std::set<std::string> checked;
    for (const auto& [sectionName, entries] : *m_sections) {
        for (const auto& [name, entry] : entries) {
            const std::string path = resourcePathOf(entry.path);
            // Language sections repeat the common entries, so the set keeps a file from being
            // checked once per section.
            if (!checked.insert(path).second || ofTrueTypeFont::isWholeFontFile(path))
                continue;
            ofLog(OF_ERROR, "Font file %s of font \"%s\" is missing or damaged; its labels would show no text.",
                  path.c_str(), name.c_str());
            return path;
        }
    }
    return std::nullopt;
}

ScalingFont* FontManager::loadFont(const std::string& name, const std::string& path, int lineHeight, float size,
                                   uniMapper* mapper)
{
    // Without this, a failed load here would let the next getFont() bring back the configured font
    // of that name.
    m_pending.erase(name);
    return load(name, path, lineHeight, size, m_scale, mapper);
}

ScalingFont* FontManager::load(const std::string& name, const std::string& path, int lineHeight, float size,
                               float scale, uniMapper* mapper) const
{
    auto font = std::make_unique<ScalingFont>();
    // The old font is deleted before the new one is tried, so earlier pointers to it are invalid
    // even when null is returned.
    m_fonts.erase(name);
    font->setCharMapper(mapper);
    font->setFontScale(scale);
    font->loadFont(path, size);
    if (!font->isLoaded()) {
        ofLog(OF_FATAL_ERROR, "Font \"%s\" failed to load from file \"%s\"", name.c_str(), path.c_str());
        return nullptr;
    }
    // The qualified call goes past ScalingFont's conversion: a height of 20 is set as 20 font
    // units, which at a content scale of 2 are 10 virtual units.
    font->ofTrueTypeFont::setLineHeight(static_cast<float>(lineHeight));
    ScalingFont* result = font.get();
    m_fonts[name] = std::move(font);
    return result;
}

void FontManager::clear()
{
    // Pointers returned by getFont() or loadFont() are invalid from here on; users have to ask
    // again by name.
    m_fonts.clear();
    m_pending.clear();
    uniMapper::hold(m_pendingMapper, nullptr);
}

FontManager::~FontManager()
{
    uniMapper::hold(m_pendingMapper, nullptr);
}

void FontManager::reloadForLanguage(const std::string& language, const std::string& charactersInUse)
{
    auto* mapper = new uniMapper(charactersInUse);
    uniMapper::setCurrent(mapper);
    mapper->release(); // the current-table share keeps it
    loadLanguage(language, mapper);
}

ScalingFont* FontManager::getFont(const std::string& name) const
{
    if (const auto it = m_fonts.find(name); it != m_fonts.end())
        return it->second.get();
    const auto pending = m_pending.find(name);
    if (pending == m_pending.end())
        return nullptr;
    // Taken off the list first: a file that does not load is logged once, not on every ask.
    const PendingFont font = pending->second;
    // The entry was copied first because erasing it destroys what the iterator points to.
    m_pending.erase(pending);
    return load(name, font.path, font.lineHeight, font.size, font.scale, m_pendingMapper);
}
