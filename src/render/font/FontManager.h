#pragma once

#include "render/font/ScalingFont.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

class uniMapper;

// Owns every font. Reads "fontconfig.xml" (a common section and one section per
// language) and loads the fonts of a language as ScalingFonts, asked for by name.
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

    // Deletes every font and loads the common fonts with the language's own over them.
    void loadLanguage(const std::string& language, uniMapper* mapper);
    // Replaces a font of that name; null (logged) when the file does not load.
    ScalingFont* loadFont(const std::string& name, const std::string& path, int lineHeight, float size,
                          uniMapper* mapper);
    ScalingFont* getFont(const std::string& name) const;
    // The reload step of a language change: a new shared code-point table from the
    // characters in use becomes the current one (the previous one is released), then the
    // fonts of the language load with it.
    void reloadForLanguage(const std::string& language, const std::string& charactersInUse);
    void clear() { m_fonts.clear(); }

    // "common" or an upper-case language code; nothing when the section is not stored.
    std::optional<Section> section(const std::string& name) const;
    bool hasConfig() const { return m_sections != nullptr; }

private:
    std::unique_ptr<std::map<std::string, Section>> m_sections;
    std::map<std::string, std::unique_ptr<ScalingFont>> m_fonts;
    float m_scale = 1.0f;
};
