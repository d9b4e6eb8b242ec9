#pragma once

// The text engine: colour and image markup in double braces, word wrap to a width, the
// layout of a text into positioned pieces, and their drawing. Positions are virtual units.

#include "core/geom/ofRectangle.h"
#include "render/font/ofTrueTypeFont.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ImageManager;
class ScalingFont;

// One recognised tag, at a byte offset of the text with all tags removed.
struct MarkupRun {
    std::size_t position = 0;
    std::uint32_t color = 0; // 0xAARRGGBB; 0 for an image
    std::string image;       // empty for a colour run
    bool closing = false;    // a "/color" tag
};

struct TextPiece {
    float x = 0;
    float y = 0;
    std::uint32_t color = 0;
    bool ownColor = false;
    std::string text;  // empty for an image piece
    std::string image; // empty for a text piece
};
using TextLines = std::vector<TextPiece>;

inline void clearTextLines(TextLines& lines)
{
    lines.clear();
}

// Every tag: "color=", "/color" and "img=". Returns the text without tags.
std::string parseTextMarkup(const std::string& text, std::uint32_t defaultColor, std::vector<MarkupRun>& runs);
// The same, but "img=" tags are removed without a run.
std::string parseColorMarkup(const std::string& text, std::uint32_t defaultColor, std::vector<MarkupRun>& runs);

// Breaks the text into lines no wider than `width` at blanks, "_" and "|" marks (a used
// mark becomes "-"). Line height 0 means the font's. A width below 1 returns the text.
std::string wrapText(const ScalingFont& font, const std::string& text, int width, int lineHeight = 0,
                     int* widestLine = nullptr, int* height = nullptr);

// wrapText over a text without tags (no right-to-left handling): the byte offsets in
// `positions` are moved to where the same places stand in the wrapped text.
std::string wrapPlainText(const ScalingFont& font, const std::string& plain, int width, int lineHeight, int* widestLine,
                          int* height, std::vector<std::size_t>& positions);

// The pieces of a text laid out in the rectangle with an anchor alignment. The font's line
// height is set to the layout's while it runs and given back afterwards.
TextLines layoutTextLines(ScalingFont& font, const ofRectangle& rect, const std::string& text, bool wrap,
                          std::uint32_t defaultColor, int lineHeight, std::uint64_t alignment);
void drawTextLines(ScalingFont& font, std::uint32_t defaultColor, const TextLines& lines, int lineHeight);
// The glyph quads drawTextLines would draw, for drawing again with the font's drawStringQuads
// (the default colour given there). False, with no quads, for lines with a picture.
bool buildTextQuads(ScalingFont& font, const TextLines& lines, int lineHeight, ofTrueTypeFont::StringQuads& quads);
void stripImagePieces(TextLines& lines);

// The UTF-8 characters in reverse order, each sequence kept whole; by line, every line is
// reversed by itself and the lines and newlines keep their order.
std::string reverseUtf8Characters(const std::string& text, bool byLine);
// The current language reads right to left and the text holds an Arabic letter.
bool isRightToLeftText(const std::string& text);

// The images of inline pictures; not owned. Set by the application; without it inline
// images take no room and are not drawn.
void setTextImageManager(ImageManager* manager);
ImageManager* textImageManager();
