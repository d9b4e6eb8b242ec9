#pragma once

#include "core/geom/ofRectangle.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class uniMapper;

// A TrueType/OpenType font rasterised by FreeType into luminance-alpha atlas textures for
// the code points of a shared uniMapper. Positions and lengths are in font units: pixels
// divided by the font scale. FreeType is held only while a font loads.
class ofTrueTypeFont {
public:
    struct Glyph {
        std::uint32_t code = 0; // the code point rasterised ("t" for the space)
        int top = 0;
        int width = 0;
        int advance = 0;
        int rows = 0;
        int left = 0;
        float texWidth = 0, texHeight = 0, texX = 0, texY = 0; // cell, as fractions of the atlas
        int atlas = 0;
    };

    // Shares the current code-point table (uniMapper::current) when there is one.
    ofTrueTypeFont();
    virtual ~ofTrueTypeFont();
    ofTrueTypeFont(const ofTrueTypeFont&) = delete;
    ofTrueTypeFont& operator=(const ofTrueTypeFont&) = delete;

    // Takes a share of the new table and drops the share of the old one.
    void setCharMapper(uniMapper* mapper);
    uniMapper* getCharMapper() const { return m_mapper; }
    void setFontScale(float scale) { m_scale = scale; }
    float getFontScale() const { return m_scale; }

    // The file opens as a font and every table it lists is there whole: a cut or overwritten
    // file can still open and then draw its glyphs blank.
    static bool isWholeFontFile(const std::string& path);

    // Rasterises at size × font scale pixels; success shows in isLoaded.
    void loadFont(const std::string& path, float size);
    // Loads again from the remembered path and pixel size, keeping the line height.
    virtual void reload();
    bool isLoaded() const { return m_loaded; }
    const std::string& getPath() const { return m_path; }
    float getPixelSize() const { return m_pixelSize; }

    float getLineHeight() const;
    void setLineHeight(float height);
    float getBaselineOffset() const { return m_baseline; }

    // Glyph quads laid out once and drawn again: 6 vertices of x, y, u, v a glyph, in runs of
    // one atlas and one colour (the colour is the run's own, or the one given at the draw).
    struct StringQuads {
        struct Run {
            int atlas = 0;
            int quads = 0;
            std::uint32_t color = 0; // 0xAARRGGBB
            bool ownColor = false;
        };
        std::vector<float> vertices;
        std::vector<Run> runs;
        void clear()
        {
            vertices.clear();
            runs.clear();
        }
    };

    // (x, y) is the top left of the first line.
    void drawString(std::string_view text, float x, float y);
    // The quads drawString draws for the text, appended; false when the font is not loaded.
    bool appendStringQuads(std::string_view text, float x, float y, std::uint32_t color, bool ownColor,
                           StringQuads& quads);
    // Draws quads of this font in one call per run. `color` (0xAARRGGBB) stands for the runs
    // without their own; null keeps the current colour for them. A colour set ends as white.
    void drawStringQuads(const StringQuads& quads, const std::uint32_t* color);
    // A line height of 0 means the font's own, truncated to whole font units.
    ofRectangle getStringBoundingBox(std::string_view text, bool padded, int lineHeight, float x, float y) const;
    float stringWidth(std::string_view text, bool padded) const;
    float stringHeight(std::string_view text, bool padded, int lineHeight) const;
    // The width of the first UTF-8 character of `character`; `previous` is the character
    // before it (kerning). Either may be empty. Box mode gives the glyph's box instead of
    // its advance.
    float charAdvance(std::string_view character, std::string_view previous, bool boxMode, bool padded) const;
    // In whole pixels.
    int getKerning(std::uint32_t left, std::uint32_t right) const;

    const Glyph* glyphFor(std::uint32_t code) const;
    std::size_t atlasCount() const { return m_atlases.size(); }
    std::size_t kerningPairs() const { return m_kerning.size(); }

    // Atlas edge for n glyphs of s pixels.
    static int atlasSize(int glyphCount, int glyphSize);

    static constexpr int kBorder = 2;

protected:
    void loadAtPixelSize(const std::string& path, float pixelSize);
    void reloadTextures();
    void unloadTextures();

private:
    struct KerningPair {
        std::uint32_t key = 0;
        int value = 0;
    };

    void recomputeBaseline();
    // Kerning of the pair in font units, truncated toward zero.
    float kerningUnits(std::uint32_t left, std::uint32_t right) const;
    bool atlasesValid() const;
    void appendGlyph(const Glyph& glyph, float penX, float penY, std::uint32_t color, bool ownColor,
                     StringQuads& quads) const;
    // Blending and texturing as the glyphs need them, and the caller's given back.
    struct DrawState;

    std::string m_path;
    float m_pixelSize = 0;
    float m_scale = 1.0f;
    float m_lineHeight = 0; // pixels
    float m_baseline = 0;   // font units
    long m_ascender = 0;    // 26.6
    long m_descender = 0;   // 26.6
    bool m_loaded = false;
    std::vector<Glyph> m_glyphs;
    std::vector<unsigned> m_atlases;
    uniMapper* m_mapper = nullptr;
    std::vector<KerningPair> m_kerning;
    StringQuads m_scratch; // drawString's quads, kept for their memory
};
