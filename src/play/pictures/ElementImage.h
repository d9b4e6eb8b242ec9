#pragma once

#include "play/pictures/BaseElementImage.h"
#include "play/pictures/ElementImageState.h"
#include "render/font/TextLayout.h"
#include "render/widgets/TexturePart.h"

#include <cstdint>
#include <string>

// One element wherever the game shows elements: its atlas picture inside the border of its
// state, with shadow, overflow picture, selection frame, the quest addition and a caption
// below the picture. Everything comes from the element picture atlas. A picture with a
// record follows the element's state every frame; one without keeps the state it is given.
class ElementImage : public BaseElementImage {
public:
    ElementImage(const std::string& elementName, const std::string& widgetName);
    explicit ElementImage(const Game::ElementInfo* element);
    ElementImage(const Game::ElementInfo* element, const std::string& widgetName);
    ~ElementImage() override = default;

    virtual ElementImageState getState() const { return m_state; }
    // Stored only: the border follows at the next refresh, the Transparency look at once.
    virtual void setState(ElementImageState state) { m_state = state; }
    virtual bool getShowName() const { return m_showName; }
    virtual void setShowName(bool show) { m_showName = show; }
    virtual void drawName();

    void refreshFromElement() override;
    void drawContent() override;

    bool isProductMode() const { return m_productMode; }
    const TexturePart& getPicture() const { return m_picture; }
    const TexturePart& getBorder() const { return m_border; }
    const ofPoint& getPictureOffset() const { return m_offset; }
    const ofRectangle& getCaptionRect() const { return m_caption.rect; }
    std::uint32_t getCaptionColor() const { return m_caption.color; }
    const std::string& getCaptionText() const { return m_caption.text; }
    const std::string& getWrappedCaption() const { return m_caption.wrapped; }
    // 0 the normal font, 1 the smaller, 2 the smallest.
    int getCaptionFontStep() const { return m_caption.step; }

protected:
    // For the kinds the factory makes: no element until the layout names one.
    ElementImage();

private:
    struct Caption {
        ofRectangle rect;
        std::uint32_t color = 0xFF000000u;
        std::string text;
        std::string wrapped;
        int step = 0;
        // What the text was last wrapped for: a caption is wrapped again only on change.
        int wrapWidth = -1;
        float wrapHeight = -1.0f;
        const ScalingFont* wrapFonts[3] = {nullptr, nullptr, nullptr};
        std::string wrapText;
        // Laid out when first drawn after a change.
        TextLines pieces;
        bool piecesValid = false;
    };

    void initialise();
    void computeCaption();
    ScalingFont* captionFont() const;
    void drawPart(const TexturePart& part, float x, float y) const;

    TexturePart m_picture;
    TexturePart m_border;
    TexturePart m_shadow;
    TexturePart m_selectFrame;
    TexturePart m_substrate;
    TexturePart m_overflow;
    TexturePart m_addition;
    ofPoint m_offset;
    Caption m_caption;
    ElementImageState m_state = ElementImageState::Solid;
    bool m_productMode = false;
    bool m_showName = true;
};
