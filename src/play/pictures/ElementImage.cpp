/*
 * Draws an element as a stack of atlas pictures with a wrapped caption. refreshFromElement picks
 * the parts for the current state and places the picture, then computeCaption prepares the text;
 * drawContent checks the state again at each draw and refreshes when it has changed. Layout is
 * computed in the border's own size and scaled to the widget's rectangle only while drawing. The
 * caption has two caches, one for wrapping and one for the laid out pieces, so repeated refreshes
 * with the same input do little work.
 */
#include "play/pictures/ElementImage.h"

#include "core/app/Application.h"
#include "core/device/Device.h"
#include "core/localization/Localization.h"
#include "play/pictures/ElementImagesManager2.h"
#include "render/font/ScalingFont.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/Anchor.h"
#include "render/widgets/GroupImagesManager.h"

#include <algorithm>

namespace {

// The product modes that draw a plate behind every element.
bool isProductGame()
{
    Device* device = Device::instance();
    if (device == nullptr)
        return false;
    const std::string id = device->getGameID();
    return id == "VimbleThrund" || id == "VimbleMossets";
}

constexpr unsigned kCaptionAlign = anchor::kHCenter | anchor::kVCenter | anchor::kSnap;

} // namespace

ElementImage::ElementImage() : BaseElementImage()
{
    initialise();
}

ElementImage::ElementImage(const std::string& elementName, const std::string& widgetName)
    : BaseElementImage(elementName, widgetName)
{
    initialise();
}

ElementImage::ElementImage(const Game::ElementInfo* element) : BaseElementImage(element)
{
    initialise();
}

ElementImage::ElementImage(const Game::ElementInfo* element, const std::string& widgetName)
    : BaseElementImage(element, widgetName)
{
    initialise();
}

// Common end of the constructors. The state is set first because the refresh replaces it only when
// there is both a record and an atlas, and the rectangle comes last because the border gives its
// size; without an atlas that is 0 x 0.
void ElementImage::initialise()
{
    m_state = ElementImageState::Solid;
    m_showName = true;
    ElementImage::refreshFromElement();
    setRect(ofRectangle(0.0f, 0.0f, m_border.rect.width, m_border.rect.height));
}

void ElementImage::refreshFromElement()
{
    m_productMode = isProductGame();
    BaseElementImage::refreshFromElement();
    const ElementImagesManager2* atlas = getElementImagesManager();
    const Game::ElementInfo* record = getElement();
    if (atlas == nullptr) {
        // Empty parts have no image, so drawPart skips them and nothing is left over from an
        // earlier atlas.
        m_picture = m_border = m_shadow = m_selectFrame = m_substrate = m_overflow = m_addition = TexturePart();
    } else {
        if (record != nullptr)
            m_state = atlas->getElementState(*record);
        const std::string name = getElementName();
        m_shadow = atlas->getStatePicture(ElementImageState::Shadow);
        m_selectFrame = atlas->getStatePicture(ElementImageState::SelectBorder);
        m_overflow = atlas->getStatePicture(ElementImageState::Overflow);
        m_picture = atlas->findElementRect(name);
        // Transparency draws no border; the Solid one still gives the size and scale.
        m_border =
            atlas->getStatePicture(m_state == ElementImageState::Transparency ? ElementImageState::Solid : m_state);
        m_substrate = atlas->getStatePicture(ElementImageState::Substrate);
        m_addition = atlas->findElementAddition(name);
    }
    const float bw = m_border.rect.width;
    const float bh = m_border.rect.height;
    // Centres the picture in the border. With a caption, the gap above shrinks to three quarters
    // to leave more room below: a border 100 high and a picture 60 high give 20, then 15.
    m_offset = ofPoint((bw - m_picture.rect.width) / 2.0f, (bh - m_picture.rect.height) / 2.0f, 0.0f);
    if (m_showName) {
        m_offset.y *= 0.75f;
        computeCaption();
    }
}

// Fits the caption below the picture. It runs at each refresh, also from the constructors, so it
// must cope with a missing atlas, localization or font.
void ElementImage::computeCaption()
{
    const float bw = m_border.rect.width;
    const float bh = m_border.rect.height;
    const float pw = m_picture.rect.width;
    const float ph = m_picture.rect.height;
    // For a 80 x 100 border and a 60 x 60 picture the margin is 10, the width 72 and the rest 20,
    // giving a rectangle at (5, 67) of 72 x 24. Without a picture the width is that of the whole
    // border.
    const float margin = std::max(0.0f, (bw - pw) / 2.0f);
    const float width = (pw != 0.0f ? pw : bw - 12.0f) + 12.0f;
    const float rest = bh - ph - 2.0f * margin;
    const ofRectangle rect((bw - width) / 2.0f + 1.0f, ph + margin - 3.0f, width,
                           (rest != 0.0f ? rest : bh - 4.0f) + 4.0f);

    const ElementImagesManager2* atlas = getElementImagesManager();
    const std::uint32_t color = atlas != nullptr ? atlas->getStateColor(m_state) : 0xFF000000u;
    std::string text;
    // The text for a state needs both the record and the atlas. A picture known by name alone
    // shows the localized name, or the bare name when there is no localization.
    if (getElement() != nullptr && atlas != nullptr) {
        text = atlas->getStateText(getElement()->getName(), m_state);
    } else {
        const Localization* localization = Localization::instance();
        text = localization != nullptr ? localization->getText(getElementName()) : getElementName();
    }
    // Hiding drops the fonts, and the refresh made by the next show brings them back here.
    if (getFont() == nullptr)
        loadFont();

    Caption& caption = m_caption;
    // Position and colour are part of the laid out pieces but do not affect the wrapping, so they
    // invalidate the pieces alone.
    if (rect != caption.rect || color != caption.color)
        caption.piecesValid = false;
    caption.rect = rect;
    caption.color = color;
    caption.text = text;

    const int wrapWidth = static_cast<int>(rect.width);
    const ScalingFont* fonts[3] = {getFont(), getSmallerFont(), getSmallestFont()};
    // The height belongs to the key because it decides the font step. The fonts are compared by
    // pointer, so a caption first prepared without fonts is wrapped again once they exist.
    if (wrapWidth == caption.wrapWidth && rect.height == caption.wrapHeight && text == caption.wrapText &&
        std::equal(fonts, fonts + 3, caption.wrapFonts))
        return;
    caption.wrapWidth = wrapWidth;
    caption.wrapHeight = rect.height;
    caption.wrapText = text;
    std::copy(fonts, fonts + 3, caption.wrapFonts);
    caption.piecesValid = false;
    caption.step = 0;
    caption.wrapped = text;
    if (fonts[0] == nullptr)
        return;
    int height = 0;
    caption.wrapped = wrapText(*fonts[0], text, wrapWidth, 0, nullptr, &height);
    // The first font stays if the text fits the rectangle or if there is no smaller font.
    if (fonts[1] == nullptr || static_cast<float>(height) <= rect.height)
        return;
    caption.step = 1;
    caption.wrapped = wrapText(*fonts[1], text, wrapWidth, 0, nullptr, &height);
    // The second font is judged by two of its own lines, not by the rectangle: with a line height
    // of 20, a text 40 high stays and one 60 high goes on. The third font is then used whatever
    // height it gives.
    if (fonts[2] == nullptr || static_cast<float>(height) <= 2.0f * fonts[1]->getLineHeight())
        return;
    caption.step = 2;
    caption.wrapped = wrapText(*fonts[2], text, wrapWidth, 0, nullptr, &height);
}

// Falls back to a larger font when the one for the chosen step is absent. After a hide all are
// null while the step remains, and drawName then draws nothing.
ScalingFont* ElementImage::captionFont() const
{
    if (m_caption.step == 2 && getSmallestFont() != nullptr)
        return getSmallestFont();
    if (m_caption.step >= 1 && getSmallerFont() != nullptr)
        return getSmallerFont();
    return getFont();
}

void ElementImage::drawName()
{
    ScalingFont* font = captionFont();
    if (font == nullptr || m_caption.wrapped.empty())
        return;
    // The pieces are built at the first draw after a change, so several refreshes between two
    // draws cost one layout.
    if (!m_caption.piecesValid) {
        m_caption.pieces =
            layoutTextLines(*font, m_caption.rect, m_caption.wrapped, false, m_caption.color, 0, kCaptionAlign);
        m_caption.piecesValid = true;
    }
    drawTextLines(*font, m_caption.color, m_caption.pieces, 0);
}

void ElementImage::drawPart(const TexturePart& part, float x, float y) const
{
    if (part.image == nullptr)
        return;
    // Only the source rectangle is mirrored; the target keeps its place and size, so a flipped
    // picture does not move.
    const ofRectangle source = mirrorRectByFlip(this, part.rect);
    part.image->drawSubsection(x, y, part.rect.width, part.rect.height, source.x, source.y, source.width,
                               source.height);
}

void ElementImage::drawContent()
{
    const Game::ElementInfo* record = getElement();
    const ElementImagesManager2* atlas = getElementImagesManager();
    if (record != nullptr && atlas != nullptr) {
        const ElementImageState computed = atlas->getElementState(*record);
        // A ghost with a ghost time is refreshed at each draw even if its state is the same, so
        // that its caption text is read again. The wrapping is redone only if that text differs.
        if (computed != m_state || (m_state == ElementImageState::Ghost && record->getGhostTime() != 0))
            refreshFromElement();
        m_state = computed;
    }

    const float bw = m_border.rect.width;
    const float bh = m_border.rect.height;
    // A state without a border picture has no size to scale by: drawn at its own size.
    float scale = 1.0f;
    if (bw > 0.0f && bh > 0.0f)
        scale = std::max(getRect().width / bw, getRect().height / bh);
    ofPushMatrix();
    if (scale != 1.0f)
        ofScale(scale, scale);
    ofSetColor(255, 255, 255, 255);

    const bool transparent = m_state == ElementImageState::Transparency;
    if (m_productMode && record != nullptr && m_substrate.image != nullptr) {
        const Application* application = Application::instance();
        const GroupImagesManager* groups = application != nullptr ? application->getGroupImagesManager() : nullptr;
        // White leaves the plate's own colours, so it serves when the manager or the group's
        // colour is missing.
        const std::uint32_t tint =
            groups != nullptr ? groups->getBackgroundColor(record->getGroup()).value_or(0xFFFFFFFFu) : 0xFFFFFFFFu;
        ofSetHexColor(tint);
        const ofRectangle source = mirrorRectByFlip(this, m_substrate.rect);
        // The plate is stretched to the border's size, unlike the other parts, which keep their
        // own. White is restored after it so the tint does not reach them.
        m_substrate.image->drawSubsection(0.0f, 0.0f, bw, bh, source.x, source.y, source.width, source.height);
        ofSetColor(255, 255, 255, 255);
    }
    // Transparency leaves out the shadow, border and overflow, while the picture, caption,
    // selection frame and quest mark are still drawn.
    if (!transparent) {
        drawPart(m_shadow, 0.0f, 0.0f);
        drawPart(m_border, 0.0f, 0.0f);
    }
    drawPart(m_picture, m_offset.x, m_offset.y);
    if (m_showName)
        drawName();
    // The caption is drawn in its own colour, so white is set again for the parts laid over it.
    ofSetColor(255, 255, 255, 255);
    if (!transparent)
        drawPart(m_overflow, 0.0f, 0.0f);
    if (isSelected())
        drawPart(m_selectFrame, 0.0f, 0.0f);
    if (record != nullptr && record->isQuest())
        drawPart(m_addition, 0.0f, 0.0f);
    // Pairs with the push above; an early return between the two would leave the scale on for
    // whatever is drawn next.
    ofPopMatrix();
}
