#pragma once

#include "core/geom/ofPoint.h"
#include "render/font/TextLayout.h"
#include "render/widgets/Label.h"
#include "render/widgets/Widget.h"
#include "render/widgets/ZImage.h"

#include <string>

// An amount of mana: the text, drawn by an embedded label, with the mana icon in front.
class PriceTag : public Widget {
public:
    static constexpr const char* kDefaultIcon = "shop/lightning.png";

    PriceTag();
    ~PriceTag() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void setText(const std::string& text, bool isKey);
    const std::string& getText() const { return m_label.getText(); }
    bool isTextKey() const { return m_label.isTextKey(); }
    // An empty path means the lightning.
    void setIcon(const std::string& path);
    const std::string& getIconPath() const { return m_iconPath; }
    float getIconWidth() const;
    // Width and height taken from the icon and the text.
    bool fitToText();

    void onLoadResources(bool async) override;
    void onUnloadResources() override;
    void arrangeChildren() override;
    void drawContent() override;

    Label& label() { return m_label; }
    ZImage& icon() { return m_icon; }
    const ofPoint& getTextOffset() const { return m_textOffset; }
    void setSpace(float space) { m_space = space; }

private:
    float iconHeight() const;

    ofPoint m_textOffset;
    ofPoint m_iconOffset;
    float m_space = 0.0f;
    std::string m_iconPath = kDefaultIcon;
    Label m_label{"price"};
    ZImage m_icon{"tag"};
    bool m_resourcesLoaded = false;
    ofRectangle m_labelRect;
    // The text laid out as last drawn, and what it was laid out from: laid out again only when
    // one of those changes, not every frame.
    TextLines m_lines;
    struct LinesFrom {
        const ScalingFont* font = nullptr;
        ofRectangle rect;
        std::string text;
        std::uint32_t colour = 0;
        int lineHeight = 0;
        std::uint64_t align = 0;
    };
    LinesFrom m_linesFrom;
};
