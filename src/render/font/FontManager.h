#pragma once

#include "render/font/ScalingFont.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

class uniMapper;

// Owns every font. Reads "fontconfig.xml" (a common section and one section per
// language) and loads the fonts of a language as ScalingFonts, asked for by name. A font
// of the language is rasterised when it is first asked for: the first screen pays only
// for the fonts it shows.
class FontManager {
public:
    struct FontEntry {
        std::string name;
        std::string path; // resolved against the configuration file
        float size = 0;
        float lineHeight = 0;
        bool loadAllCharacters = false;
    };
    using Section = std::map<std::string, FontEntry>;

    FontManager() = default;
    ~FontManager();

    // The application's manager (not owned); null before it is set.
    static FontManager* instance();
    static void setInstance(FontManager* manager);

    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

    // Replaces the sections with those of the file; loads no font. A missing or broken
    // file leaves no section (logged).
    void readConfig(const std::string& path);
    void setScale(float scale) { m_scale = scale; }
    float getScale() const { return m_scale; }

    // Deletes every font and makes the common fonts with the language's own over them the
    // ones getFont() loads.
    void loadLanguage(const std::string& language, uniMapper* mapper);
    // Replaces a font of that name; null (logged) when the file does not load.
    ScalingFont* loadFont(const std::string& name, const std::string& path, int lineHeight, float size,
                          uniMapper* mapper);
    // The font of that name, loaded now if it has not been yet (a GL context must be
    // current); null when none is configured or its file does not load (logged once).
    ScalingFont* getFont(const std::string& name) const;
    // The reload step of a language change: a new shared code-point table from the
    // characters in use becomes the current one (the previous one is released), then the
    // fonts of the language load with it.
    void reloadForLanguage(const std::string& language, const std::string& charactersInUse);
    void clear();

    // "common" or an upper-case language code; nothing when the section is not stored.
    std::optional<Section> section(const std::string& name) const;
    bool hasConfig() const { return m_sections != nullptr; }
    // The first font file of any section (as a resource path) that is missing, cut or not a
    // font, logged; nothing when every one is whole. Its labels would show no text.
    std::optional<std::string> firstDamagedFontFile() const;

private:
    // A font of the language not loaded yet, with what it loads with.
    struct PendingFont {
        std::string path;
        int lineHeight = 0;
        float size = 0;
        float scale = 1.0f;
    };

    ScalingFont* load(const std::string& name, const std::string& path, int lineHeight, float size, float scale,
                      uniMapper* mapper) const;

    std::unique_ptr<std::map<std::string, Section>> m_sections;
    mutable std::map<std::string, std::unique_ptr<ScalingFont>> m_fonts;
    mutable std::map<std::string, PendingFont> m_pending;
    uniMapper* m_pendingMapper = nullptr; // one share held while fonts are pending
    float m_scale = 1.0f;
};
