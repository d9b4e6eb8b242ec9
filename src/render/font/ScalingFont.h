#pragma once

#include "render/font/ofTrueTypeFont.h"

// A font seen in virtual units: positions and lengths are converted to font units with the
// content scale c (virtual units × c = font units), read again at every call.
class ScalingFont : public ofTrueTypeFont {
public:
    ScalingFont() = default;
    ~ScalingFont() override = default;

    // The content scale of the screen metrics, from the same source as the images'.
    static float contentScale();

    void setLineHeight(float height);
    float getLineHeight() const;
    void drawString(std::string_view text, float x, float y);
    bool appendStringQuads(std::string_view text, float x, float y, std::uint32_t color, bool ownColor,
                           StringQuads& quads);
    ofRectangle getStringBoundingBox(std::string_view text, bool padded, int lineHeight, float x, float y) const;
    float stringWidth(std::string_view text, bool padded) const;
    float stringHeight(std::string_view text, bool padded, int lineHeight) const;
    float charWidth(std::string_view character, std::string_view previous, bool boxMode, bool padded) const;
    // The UTF-8 characters of [first, end): advances of all but the last, which adds its box.
    // At least the character at `first` is measured. Characters are read no further than
    // `limit` (the end of the text; `end` when null).
    float rangeWidth(const char* first, const char* end, bool padded, const char* limit = nullptr) const;
    // Keeps the line height in virtual units across a change of the content scale.
    void reload() override;
};
