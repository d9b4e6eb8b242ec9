/*
 * Loads a font through FreeType, renders the mapper's characters into texture atlases, and
 * measures and draws text from the resulting glyph table. A load fills the glyphs, the kerning
 * pairs and the atlases together and sets m_loaded last. Drawing goes from a string to quads
 * grouped into runs, then to OpenGL; both steps first check that the atlas textures still exist
 * and reload the font if not. Measuring uses the same glyphs and kerning but makes no OpenGL
 * calls. Glyph metrics are kept in pixels and divided by m_scale to give virtual units.
 */
#include "render/font/ofTrueTypeFont.h"

#include "core/text/OfUtils.h"
#include "render/font/Utf8.h"
#include "render/font/uniMapper.h"
#include "render/gl/ofGraphics.h"

#include <GLES/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

namespace {

// Two triangles of three vertices, each x, y, u, v; those four floats make the stride of 16 bytes
// in drawStringQuads.
constexpr int kFloatsPerQuad = 6 * 4;

// FreeType lives only while a font loads.
struct FreeTypeSession {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeTypeSession()
    {
        // FT_Done_FreeType also frees the faces still open in the library, so the face must go
        // first or it would be freed twice.
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
};

// A TrueType or OpenType file is at least as long as its table directory says; other files
// (a collection, another format) are left to FreeType.
bool reachesItsLastTable(const std::string& file)
{
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const auto size = static_cast<std::uint64_t>(in.tellg());
    auto number = [](const unsigned char* bytes, int count) {
        std::uint64_t value = 0;
        for (int i = 0; i < count; ++i)
            value = value << 8 | bytes[i];
        return value;
    };
    unsigned char header[12] = {};
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(header), sizeof header))
        return size > 0;
    const std::uint64_t version = number(header, 4);
    if (version != 0x00010000 && version != 0x4F54544F && version != 0x74727565) // 1.0, "OTTO", "true"
        return true;
    const std::uint64_t tables = number(header + 4, 2);
    // The header takes 12 bytes and each table record 16, so ten tables need 172 bytes before any
    // table data.
    std::uint64_t end = 12 + 16 * tables;
    for (std::uint64_t i = 0; i < tables; ++i) {
        unsigned char record[16] = {};
        if (!in.read(reinterpret_cast<char*>(record), sizeof record))
            return false;
        // Offset and length are 32-bit values added in 64 bits, so a huge pair cannot wrap round
        // to a small end.
        end = std::max(end, number(record + 8, 4) + number(record + 12, 4));
    }
    return size >= end;
}

struct Atlas {
    int size = 0;
    std::vector<unsigned char> texels; // luminance, alpha
    explicit Atlas(int edge) : size(edge), texels(static_cast<std::size_t>(edge) * edge * 2, 0) { }
};

// Needs a current GL context and leaves the new texture bound. The caller owns the name and puts
// it in m_atlases, from where unloadTextures deletes it.
unsigned uploadAtlas(const Atlas& atlas)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, atlas.size, atlas.size, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
                 atlas.texels.data());
    return name;
}

// Font tables are big-endian. There is no bounds check here: the caller makes sure that at + 1
// lies in the table.
std::uint16_t readU16(const std::vector<FT_Byte>& table, std::size_t at)
{
    return static_cast<std::uint16_t>(table[at] << 8 | table[at + 1]);
}

// Every glyph pair (left << 16 | right) of the font's "kern" table that FreeType reads,
// sorted: the only pairs it can answer with a kerning other than zero. The table is walked
// as FreeType walks it (stored lengths, counts cut to them). Nothing when there is no such
// table; then every pair is asked for.
std::optional<std::vector<std::uint32_t>> listedKerningPairs(FT_Face face)
{
    constexpr unsigned kMaxSubtables = 32; // FreeType reads no more
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, TTAG_kern, 0, nullptr, &length) != 0 || length < 4)
        return std::nullopt;
    std::vector<FT_Byte> table(length);
    if (FT_Load_Sfnt_Table(face, TTAG_kern, 0, table.data(), &length) != 0 || readU16(table, 0) != 0)
        return std::nullopt;
    std::vector<std::uint32_t> pairs;
    std::size_t at = 4;
    const unsigned subtables = std::min<unsigned>(readU16(table, 2), kMaxSubtables);
    for (unsigned sub = 0; sub < subtables && at + 6 <= table.size(); ++sub) {
        const std::size_t subLength = readU16(table, at + 2);
        // Six bytes of subtable header and eight of format header come before the pairs, so 14 or
        // less cannot hold one.
        if (subLength <= 14)
            break;
        const std::size_t next = std::min(at + subLength, table.size());
        // Only format 0, a plain list of pairs, is read. The other coverage bits are not tested,
        // since an extra pair costs one more question and FreeType still gives the value.
        if (readU16(table, at + 4) >> 8 == 0 && at + 14 <= next) {
            const std::size_t first = at + 14;
            // A stored count that runs past the subtable is cut: 32 bytes leave 18 after the
            // headers, room for three pairs of six.
            const std::size_t count = std::min<std::size_t>(readU16(table, at + 6), (next - first) / 6);
            for (std::size_t i = 0; i < count; ++i)
                pairs.push_back(std::uint32_t{readU16(table, first + i * 6)} << 16 | readU16(table, first + i * 6 + 2));
        }
        at = next;
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

std::uint32_t codeAt(std::string_view text)
{
    if (text.empty())
        return 0;
    return decodeUTF8(text.data(), text.data() + text.size()).code;
}

} // namespace

ofTrueTypeFont::ofTrueTypeFont()
{
    // Without a current mapper the font has none, and loading fails until setCharMapper gives it
    // one.
    if (uniMapper* shared = uniMapper::current()) {
        shared->retain();
        m_mapper = shared;
    }
}

ofTrueTypeFont::~ofTrueTypeFont()
{
    unloadTextures();
    if (m_mapper != nullptr)
        m_mapper->release();
}

// The glyph table is indexed by the mapper's numbers and is not rebuilt here, so a font already
// loaded must be loaded again to match a new mapper.
void ofTrueTypeFont::setCharMapper(uniMapper* mapper)
{
    uniMapper::hold(m_mapper, mapper);
}

// Each glyph is reckoned at half its square, and the smallest power of two whose area exceeds the
// sum is taken: 100 glyphs of size 20 need 20000, more than 128 × 128 = 16384, so the edge is 256.
// Beyond 512 it is 1024 whatever the need; the load goes on to a further atlas when one is full.
int ofTrueTypeFont::atlasSize(int glyphCount, int glyphSize)
{
    // In 64 bits: a need that wrapped round in 32 bits gave a tiny atlas for a huge font.
    const std::uint64_t square = static_cast<std::uint64_t>(glyphSize) * static_cast<std::uint64_t>(glyphSize);
    const std::uint64_t need = static_cast<std::uint64_t>(glyphCount) * (square >> 1);
    for (std::uint64_t edge = 32; edge <= 512; edge *= 2)
        if (edge * edge > need)
            return static_cast<int>(edge);
    return 1024;
}

void ofTrueTypeFont::loadFont(const std::string& path, float size)
{
    loadAtPixelSize(path, size * m_scale);
}

bool ofTrueTypeFont::isWholeFontFile(const std::string& path)
{
    const std::string file = ofToDataPath(path);
    // FreeType shortens a table that runs past the end of the file instead of refusing it.
    if (!reachesItsLastTable(file))
        return false;
    FreeTypeSession ft;
    if (FT_Init_FreeType(&ft.library) != 0 || FT_New_Face(ft.library, file.c_str(), 0, &ft.face) != 0)
        return false;
    std::vector<FT_Byte> table;
    for (FT_UInt index = 0;; ++index) {
        FT_ULong tag = 0;
        FT_ULong length = 0;
        // An error means the index has passed the last table, so the ones before it could all be
        // read.
        if (FT_Sfnt_Table_Info(ft.face, index, &tag, &length) != 0)
            return true;
        table.resize(length);
        if (length > 0 && FT_Load_Sfnt_Table(ft.face, tag, 0, table.data(), &length) != 0)
            return false;
    }
}

void ofTrueTypeFont::loadAtPixelSize(const std::string& path, float pixelSize)
{
    // Kept before anything can fail, as a later reload starts from these two.
    m_path = path;
    m_pixelSize = pixelSize;
    m_kerning.clear();
    m_kerning.reserve(1024);
    if (m_loaded) {
        unloadTextures();
        m_glyphs.clear();
    }
    m_loaded = false;
    m_atlases.clear();

    const std::string file = ofToDataPath(path);
    FreeTypeSession ft;
    if (FT_Init_FreeType(&ft.library) != 0) {
        ofLog(OF_ERROR, " PROBLEM WITH FT lib");
        return;
    }
    if (m_mapper == nullptr || FT_New_Face(ft.library, file.c_str(), 0, &ft.face) != 0) {
        ofLog(OF_ERROR, "%s: error reading font", "loadFont");
        return;
    }
    // FreeType takes 26.6 fixed point, 64 to a pixel, and at 72 dpi a point is a pixel: 20.5
    // becomes 1312. The ascender and descender below stay in the same unit, which
    // recomputeBaseline expects.
    const auto size64 = static_cast<FT_F26Dot6>(pixelSize * 64);
    FT_Set_Char_Size(ft.face, size64, size64, 72, 72);
    m_ascender = ft.face->size->metrics.ascender;
    m_descender = ft.face->size->metrics.descender;

    m_lineHeight = pixelSize * 1.43f * m_scale;
    recomputeBaseline();

    const int count = static_cast<int>(m_mapper->count());
    m_glyphs.assign(static_cast<std::size_t>(count), Glyph{});
    const std::vector<std::uint32_t> codes = m_mapper->codePoints();

    auto atlas = std::make_unique<Atlas>(atlasSize(count, static_cast<int>(pixelSize)));
    int x = 1, y = 1, rowHeight = 0, atlasNumber = 0, placed = 0;

    std::vector<FT_UInt> charIndex(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i)
        charIndex[i] = FT_Get_Char_Index(ft.face, codes[i]);
    // The number of pairs grows with the square of the count; 499 characters already make 249001.
    const bool kerning = count < 500 && FT_HAS_KERNING(ft.face);
    // Asking FreeType for every pair costs more than the rest of the load; pairs the table
    // does not list answer zero, so only listed ones are asked for.
    const std::optional<std::vector<std::uint32_t>> listed =
        kerning ? listedKerningPairs(ft.face) : std::optional<std::vector<std::uint32_t>>{};
    // The table holds 16-bit glyph numbers. A larger one cannot be listed, and shifted into the
    // key it could pass for another pair.
    auto mayKern = [&listed](FT_UInt left, FT_UInt right) {
        return !listed || (left <= 0xFFFF && right <= 0xFFFF &&
                           std::binary_search(listed->begin(), listed->end(), std::uint32_t(left << 16 | right)));
    };

    for (std::size_t ci = 0; ci < codes.size(); ++ci) {
        const std::uint32_t c = codes[ci];
        const std::uint32_t index = m_mapper->getIndex(c);
        if (kerning) {
            for (std::size_t ri = 0; ri < codes.size(); ++ri) {
                if (!mayKern(charIndex[ci], charIndex[ri]))
                    continue;
                FT_Vector delta{};
                FT_Get_Kerning(ft.face, charIndex[ci], charIndex[ri], FT_KERNING_DEFAULT, &delta);
                // Keyed by character codes, which is what a string gives, not by glyph numbers;
                // the shift turns 26.6 into pixels, so -128 becomes -2.
                if (delta.x != 0)
                    m_kerning.push_back({(c & 0xFFFF) << 16 | (codes[ri] & 0xFFFF), static_cast<int>(delta.x >> 6)});
            }
        }
        // A blank has no picture to measure, so it takes the metrics of "t"; appendStringQuads
        // moves the pen past it without drawing.
        const std::uint32_t rasterised = c == ' ' ? 't' : c;
        const FT_UInt glyphIndex = c == ' ' ? FT_Get_Char_Index(ft.face, 't') : charIndex[ci];
        if (FT_Load_Glyph(ft.face, glyphIndex, FT_LOAD_DEFAULT) != 0)
            ofLog(OF_ERROR, "error with FT_Load_Glyph %i", static_cast<int>(glyphIndex));
        FT_Render_Glyph(ft.face->glyph, FT_RENDER_MODE_NORMAL);
        const FT_GlyphSlot slot = ft.face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;

        const int cellW = static_cast<int>(bitmap.width) + 2 * kBorder;
        const int cellH = static_cast<int>(bitmap.rows) + 2 * kBorder;
        // A new row starts below the tallest cell of the last one and counts its own height from
        // zero.
        int carriedRow = rowHeight;
        if (x + cellW > atlas->size - 2) {
            y += rowHeight;
            x = 1;
            carriedRow = 0;
        }
        if (y + cellH > atlas->size - 2) {
            // The full atlas is uploaded and a new one is sized for the glyphs still to place.
            // Uploads follow atlasNumber, so a glyph's number is also its index in m_atlases.
            m_atlases.push_back(uploadAtlas(*atlas));
            atlas = std::make_unique<Atlas>(atlasSize(count - placed, static_cast<int>(m_lineHeight)));
            ++atlasNumber;
            x = 1;
            y = 1;
        }

        Glyph& g = m_glyphs[index];
        g.code = rasterised;
        g.top = slot->bitmap_top;
        g.left = slot->bitmap_left;
        g.advance = static_cast<int>(slot->advance.x >> 6);
        g.atlas = atlasNumber;
        // A cell larger than the atlas itself keeps its metrics but gets no picture, so
        // nothing is written outside the atlas.
        const bool fits = x + cellW <= atlas->size && y + cellH <= atlas->size;
        if (fits) {
            g.width = static_cast<int>(bitmap.width);
            g.rows = static_cast<int>(bitmap.rows);
            const float edge = static_cast<float>(atlas->size);
            g.texWidth = cellW / edge;
            g.texHeight = cellH / edge;
            g.texX = x / edge;
            g.texY = y / edge;
            const int pitch = std::abs(bitmap.pitch);
            for (int row = 0; row < cellH; ++row) {
                unsigned char* out = atlas->texels.data() + (static_cast<std::size_t>(y + row) * atlas->size + x) * 2;
                for (int col = 0; col < cellW; ++col) {
                    // White everywhere, border included: the alpha alone holds the shape, so
                    // linear filtering fades an edge without darkening it. The empty border keeps
                    // the neighbouring cell out of the filter.
                    out[col * 2] = 255;
                    const int br = row - kBorder, bc = col - kBorder;
                    const bool inside = br >= 0 && bc >= 0 && br < g.rows && bc < g.width;
                    out[col * 2 + 1] = inside ? bitmap.buffer[br * pitch + bc] : 0;
                }
            }
        } else {
            ofLog(OF_ERROR, "Glyph %u of %s is larger than its atlas; it is not drawn", c, path.c_str());
        }
        x += cellW;
        rowHeight = std::max(carriedRow, cellH);
        ++placed;
    }
    m_atlases.push_back(uploadAtlas(*atlas));
    // getKerning uses a binary search and needs the keys in order.
    std::sort(m_kerning.begin(), m_kerning.end(),
              [](const KerningPair& a, const KerningPair& b) { return a.key < b.key; });
    m_loaded = true;
}

// Centres the font's ascent and descent in the line, in 64ths of a pixel, hence 128 for the half.
// At a scale of 1, a line of 30 pixels with ascender 1216 (19 pixels) and descender -320 (-5)
// gives (1920 + 1216 - 320) / 128 = 22: 3 pixels of space and 19 of ascent. It must run after each
// change of the line height.
void ofTrueTypeFont::recomputeBaseline()
{
    m_baseline = std::floor((m_lineHeight * 64 + m_ascender + m_descender) / 128 + 0.5f) / m_scale;
}

float ofTrueTypeFont::getLineHeight() const
{
    return m_lineHeight / m_scale;
}

void ofTrueTypeFont::setLineHeight(float height)
{
    m_lineHeight = height * m_scale;
    recomputeBaseline();
}

// Glyphs and kerning stay, so text can still be measured; the empty atlas list makes the next draw
// reload the font.
void ofTrueTypeFont::unloadTextures()
{
    if (m_loaded) {
        // Texture names die with a lost GL context; those OpenGL no longer knows are skipped.
        for (unsigned name : m_atlases)
            if (glIsTexture(name) == GL_TRUE)
                glDeleteTextures(1, &name);
        m_loaded = false;
    }
    m_atlases.clear();
}

void ofTrueTypeFont::reloadTextures()
{
    const float lineHeight = getLineHeight();
    const float oldScale = m_scale;
    unloadTextures();
    m_loaded = false;
    ofLog(OF_ERROR, "Reloading font: loading %s of size %f", m_path.c_str(), m_pixelSize);
    const std::string path = m_path;
    loadAtPixelSize(path, m_pixelSize);
    // The load sets the line height from the font size, so the height in use before it is put
    // back.
    setLineHeight(lineHeight * (m_scale / oldScale));
}

void ofTrueTypeFont::reload()
{
    reloadTextures();
}

bool ofTrueTypeFont::atlasesValid() const
{
    if (m_atlases.empty())
        return false;
    return std::all_of(m_atlases.begin(), m_atlases.end(), [](unsigned name) { return glIsTexture(name) == GL_TRUE; });
}

const ofTrueTypeFont::Glyph* ofTrueTypeFont::glyphFor(std::uint32_t code) const
{
    if (m_mapper == nullptr)
        return nullptr;
    const std::uint32_t index = m_mapper->getIndex(code);
    // Index 0 is taken as no glyph. The upper bound also covers a font not loaded yet, whose table
    // is empty.
    if (index == 0 || index >= m_glyphs.size())
        return nullptr;
    return &m_glyphs[index];
}

int ofTrueTypeFont::getKerning(std::uint32_t left, std::uint32_t right) const
{
    const std::uint32_t key = (left & 0xFFFF) << 16 | (right & 0xFFFF);
    const auto it = std::lower_bound(m_kerning.begin(), m_kerning.end(), key,
                                     [](const KerningPair& pair, std::uint32_t k) { return pair.key < k; });
    return it != m_kerning.end() && it->key == key ? it->value : 0;
}

float ofTrueTypeFont::kerningUnits(std::uint32_t left, std::uint32_t right) const
{
    // Cut toward zero to whole units: -3 pixels at a scale of 2 give -1.
    return std::trunc(static_cast<float>(getKerning(left, right)) / m_scale);
}

void ofTrueTypeFont::drawString(std::string_view text, float x, float y)
{
    m_scratch.clear();
    // The runs are marked as having no colour of their own and none is passed, so no colour is set
    // and the current one applies.
    if (appendStringQuads(text, x, y, 0, false, m_scratch))
        drawStringQuads(m_scratch, nullptr);
}

struct ofTrueTypeFont::DrawState {
    DrawState()
    {
        glGetIntegerv(GL_BLEND_SRC, &blendSrc);
        glGetIntegerv(GL_BLEND_DST, &blendDst);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        ofSetTexturing(true);
    }
    ~DrawState()
    {
        if (!texturingWasOn)
            ofSetTexturing(false);
        if (blendWasOn == GL_FALSE)
            glDisable(GL_BLEND);
        glBlendFunc(static_cast<GLenum>(blendSrc), static_cast<GLenum>(blendDst));
    }
    DrawState(const DrawState&) = delete;
    DrawState& operator=(const DrawState&) = delete;

    // These initialisers run before the constructor's body, so they hold the state from before it
    // enables blending and texturing.
    const GLboolean blendWasOn = glIsEnabled(GL_BLEND);
    const bool texturingWasOn = ofGetTexturing();
    GLint blendSrc = GL_ONE;
    GLint blendDst = GL_ZERO;
};

bool ofTrueTypeFont::appendStringQuads(std::string_view text, float x, float y, std::uint32_t color, bool ownColor,
                                       StringQuads& quads)
{
    if (!atlasesValid())
        reload();
    if (!m_loaded) {
        ofLog(OF_ERROR, "Error : font not allocated -- line %d in %s", __LINE__, __FILE__);
        return false;
    }
    // A quad covers the cell's border too, so the pen starts one border to the left and the bitmap
    // itself is placed from x.
    const float startX = x - kBorder / m_scale;
    float penX = startX, penY = y;
    std::uint32_t previous = 0;
    const Glyph* question = glyphFor('?');
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const Utf8Char ch = decodeUTF8(p, end);
        if (ch.code == '\n') {
            penY += getLineHeight();
            penX = startX;
            previous = '\n';
            p += ch.length;
            continue;
        }
        const Glyph* glyph = glyphFor(ch.code);
        std::uint32_t code = ch.code;
        int step = ch.length;
        if (glyph == nullptr) {
            // One "?" per byte of the sequence, as the rest is decoded in its turn.
            step = 1;
            glyph = question;
            code = '?';
            if (glyph == nullptr) {
                p += step;
                continue;
            }
        }
        // The kerning moves this glyph and the pen alike, so everything after it on the line
        // shifts as well.
        const float k = kerningUnits(previous, code);
        if (code != ' ')
            appendGlyph(*glyph, penX + k, penY, color, ownColor, quads);
        penX += glyph->advance / m_scale + k;
        previous = code;
        p += step;
    }
    return true;
}

void ofTrueTypeFont::appendGlyph(const Glyph& glyph, float penX, float penY, std::uint32_t color, bool ownColor,
                                 StringQuads& quads) const
{
    if (glyph.atlas < 0 || static_cast<std::size_t>(glyph.atlas) >= m_atlases.size())
        return;
    const float s = m_scale;
    const float b = kBorder;
    const float top = penY + m_baseline - glyph.top / s;
    // Each edge is rounded up to a whole pixel and taken back to units, which lines texels up with
    // pixels: a top of 10.3 at a scale of 2 becomes 21 pixels, or 10.5.
    const float qTop = std::ceil(s * top) / s;
    const float qLeft = std::ceil(s * (penX + glyph.left / s)) / s;
    const float qRight = std::ceil(s * (penX + glyph.left / s + glyph.width / s + 2 * b / s)) / s;
    const float qBottom = std::ceil(s * (top + glyph.rows / s + 2 * b / s)) / s;
    const float tl = glyph.texX, tt = glyph.texY;
    const float tr = tl + glyph.texWidth, tb = tt + glyph.texHeight;

    // One run is one draw call, so neighbours with the same atlas and colour share it. The run
    // keeps the atlas index, not the texture name, since a reload makes new names.
    if (quads.runs.empty() || quads.runs.back().atlas != glyph.atlas || quads.runs.back().color != color ||
        quads.runs.back().ownColor != ownColor)
        quads.runs.push_back({glyph.atlas, 0, color, ownColor});
    const float quad[kFloatsPerQuad] = {qRight, qBottom, tr, tb, qRight, qTop, tr, tt, qLeft, qBottom, tl, tb,
                                        qRight, qTop,    tr, tt, qLeft,  qTop, tl, tt, qLeft, qBottom, tl, tb};
    quads.vertices.insert(quads.vertices.end(), std::begin(quad), std::end(quad));
    ++quads.runs.back().quads;
}

void ofTrueTypeFont::drawStringQuads(const StringQuads& quads, const std::uint32_t* color)
{
    if (quads.runs.empty())
        return;
    if (!atlasesValid())
        reload();
    if (!m_loaded)
        return;
    const DrawState state;
    glNormal3f(0, 0, 1);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 16, quads.vertices.data());
    glTexCoordPointer(2, GL_FLOAT, 16, quads.vertices.data() + 2);
    ofBeginCurrentColorArray(static_cast<int>(quads.vertices.size() / 4));
    long bound = -1;
    std::uint32_t current = 0;
    bool colorSet = false;
    int first = 0;
    for (const StringQuads::Run& run : quads.runs) {
        const int count = 6 * run.quads;
        const unsigned texture =
            static_cast<std::size_t>(run.atlas) < m_atlases.size() ? m_atlases[static_cast<std::size_t>(run.atlas)] : 0;
        const std::uint32_t* wanted = run.ownColor ? &run.color : color;
        if (texture != 0 && glIsTexture(texture) == GL_TRUE) {
            if (static_cast<long>(texture) != bound) {
                glBindTexture(GL_TEXTURE_2D, texture);
                bound = static_cast<long>(texture);
            }
            // colorSet is needed because a wanted colour may equal the 0 that current starts with.
            if (wanted != nullptr && (!colorSet || *wanted != current)) {
                const std::uint32_t c = *wanted;
                ofSetColor(static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                           static_cast<int>(c & 0xFF), static_cast<int>(c >> 24));
                current = c;
                colorSet = true;
            }
            ofFillCurrentColor(first, count);
            glDrawArrays(GL_TRIANGLES, first, count);
        }
        // Counted for a skipped run too, since its vertices still lie in the array.
        first += count;
    }
    ofEndColorArray();
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    // White is set, not the colour from before the call; if no colour was set here, the current
    // one is left alone.
    if (colorSet)
        ofSetHexColor(0xFFFFFFFF);
}

ofRectangle ofTrueTypeFont::getStringBoundingBox(std::string_view text, bool padded, int lineHeight, float x,
                                                 float y) const
{
    if (text.empty())
        return {x, y, 0, 0};
    const float pad = padded ? 2.0f * kBorder / m_scale : 0.0f;
    const float h = lineHeight != 0 ? static_cast<float>(lineHeight) : std::trunc(getLineHeight());
    // The box starts as the point x, y and only grows, so it contains that point even when the
    // glyphs all lie to its right.
    float minLeft = x, maxRight = x, minTop = y, maxBottom = y;
    float penX = 0, lineTop = 0;
    std::uint32_t previous = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const Utf8Char ch = decodeUTF8(p, end);
        p += ch.length;
        if (ch.code == '\n') {
            penX = 0;
            lineTop += h;
        } else if (const Glyph* g = glyphFor(ch.code)) {
            const float left = x + penX + g->left / m_scale;
            const float right = left + g->width / m_scale + pad;
            const float top = y + lineTop + m_baseline - g->top / m_scale;
            // The bottom follows the line height, not the glyph: from y = 0 without padding, two
            // lines of 20 reach 40 whatever the letters.
            const float bottom = y + lineTop + h + pad;
            minLeft = std::min(minLeft, left);
            maxRight = std::max(maxRight, right);
            minTop = std::min(minTop, top);
            maxBottom = std::max(maxBottom, bottom);
            penX += g->advance / m_scale + kerningUnits(previous, ch.code);
        }
        previous = ch.code;
    }
    return {minLeft, minTop, maxRight - minLeft, maxBottom - minTop};
}

float ofTrueTypeFont::stringWidth(std::string_view text, bool padded) const
{
    // The width runs to the farthest right edge of a glyph, not to the pen, so the advance after
    // the last glyph is not counted.
    return getStringBoundingBox(text, padded, 0, 0, 0).width;
}

float ofTrueTypeFont::stringHeight(std::string_view text, bool padded, int lineHeight) const
{
    return getStringBoundingBox(text, padded, lineHeight, 0, 0).height;
}

float ofTrueTypeFont::charAdvance(std::string_view character, std::string_view previous, bool boxMode,
                                  bool padded) const
{
    const std::uint32_t code = codeAt(character);
    const std::uint32_t before = codeAt(previous);
    const Glyph* g = glyphFor(code);
    // A newline or a character without a glyph counts as one unit rather than nothing.
    if (code == '\n' || g == nullptr)
        return 1.0f;
    if (!boxMode)
        return g->advance / m_scale + kerningUnits(before, code);
    const float pad = padded ? 2.0f * kBorder / m_scale : 0.0f;
    return pad + g->width / m_scale + g->left / m_scale;
}
