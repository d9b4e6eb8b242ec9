/*
 * Converts between virtual units and font units around the calls of the base font. Positions and
 * line heights are multiplied by the content scale on the way in, and measured lengths are divided
 * by it on the way out. The scale is asked for at every call, so nothing here has to be told when
 * it changes.
 */
#include "render/font/ScalingFont.h"

#include "core/text/OfUtils.h"
#include "render/font/Utf8.h"
#include "render/image/ScalingImage.h"

#include <cmath>

float ScalingFont::contentScale()
{
    const float scale = ScalingImage::contentScale();
    // The measuring methods divide by this value, so zero or less is replaced by 1, which makes
    // both units equal.
    return scale > 0 ? scale : 1.0f;
}

void ScalingFont::setLineHeight(float height)
{
    ofTrueTypeFont::setLineHeight(contentScale() * height);
}

float ScalingFont::getLineHeight() const
{
    return ofTrueTypeFont::getLineHeight() / contentScale();
}

void ScalingFont::drawString(std::string_view text, float x, float y)
{
    const float c = contentScale();
    ofTrueTypeFont::drawString(text, c * x, c * y);
}

bool ScalingFont::appendStringQuads(std::string_view text, float x, float y, std::uint32_t color, bool ownColor,
                                    StringQuads& quads)
{
    const float c = contentScale();
    return ofTrueTypeFont::appendStringQuads(text, c * x, c * y, color, ownColor, quads);
}

ofRectangle ScalingFont::getStringBoundingBox(std::string_view text, bool padded, int lineHeight, float x,
                                              float y) const
{
    const float c = contentScale();
    // The scaled line height is cut to a whole number: 15 at a scale of 1.5 gives 22, not 22.5.
    ofRectangle box =
        ofTrueTypeFont::getStringBoundingBox(text, padded, static_cast<int>(c * lineHeight), c * x, c * y);
    return {box.x / c, box.y / c, box.width / c, box.height / c};
}

float ScalingFont::stringWidth(std::string_view text, bool padded) const
{
    return ofTrueTypeFont::stringWidth(text, padded) / contentScale();
}

float ScalingFont::stringHeight(std::string_view text, bool padded, int lineHeight) const
{
    const float c = contentScale();
    return ofTrueTypeFont::stringHeight(text, padded, static_cast<int>(c * lineHeight)) / c;
}

float ScalingFont::charWidth(std::string_view character, std::string_view previous, bool boxMode, bool padded) const
{
    return charAdvance(character, previous, boxMode, padded) / contentScale();
}

float ScalingFont::rangeWidth(const char* first, const char* end, bool padded, const char* limit) const
{
    // A limit before the end would cut the range short, so it is raised to the end.
    if (limit == nullptr || limit < end)
        limit = end;
    const float c = contentScale();
    float width = 0;
    const char* p = first;
    std::string_view previous;
    for (;;) {
        // Length 0 ends the loop, at the limit or where no character can be decoded; no box width
        // is added then.
        const int length = p < limit ? decodeUTF8(p, limit).length : 0;
        if (length == 0)
            break;
        const std::string_view character(p, static_cast<std::size_t>(length));
        // The last character may start before the end and reach past it. For "abc" the sum is the
        // advances of a and b plus the box of c.
        if (p + length >= end) {
            width += charAdvance(character, previous, true, padded) / c;
            break;
        }
        width += charAdvance(character, previous, false, false) / c;
        previous = character;
        p += length;
    }
    return width;
}

void ScalingFont::reload()
{
    // Read before the base reload and set again after it, so that the reload itself does not
    // decide the line height.
    const float virtualLineHeight = getLineHeight();
    ofLog(OF_ERROR, "Reloading font: loading %s of size %f", getPath().c_str(), getPixelSize());
    ofTrueTypeFont::reload();
    ofTrueTypeFont::setLineHeight(virtualLineHeight * contentScale());
}
