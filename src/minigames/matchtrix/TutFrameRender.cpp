/*
 * Lays out and paints a help frame made of a stretchable box, an arrow and a text. draw() gets its
 * positions from place(), which measures the text and pictures and passes the sizes to
 * layoutOnScreen(). That tries layout() on the wanted side, then on the opposite one, and slides
 * the box as a last resort. The pictures are fetched once per painter and released in its
 * destructor; one that is null is left out of the drawing.
 */
#include "minigames/matchtrix/TutFrameRender.h"

#include "render/font/FontManager.h"
#include "render/font/ScalingFont.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/PictureServices.h"

#include <algorithm>

namespace {

constexpr char kBoxPicture[] = "tutorial/dialog_help_small.png";
constexpr char kFont[] = "font";

} // namespace

TutFrameRender::TutFrameRender()
    : m_arrowNames{"tutorial/dialog_help_arrow_left.png", "tutorial/dialog_help_arrow_right.png",
                   "tutorial/dialog_help_arrow_up.png", "tutorial/dialog_help_arrow_down.png"}
{
    ImageManager* images = pictureServices().getImageManager();
    if (images == nullptr)
        return;
    for (std::size_t side = 0; side < m_arrows.size(); ++side)
        m_arrows[side] = images->getImage(m_arrowNames[side]);
    m_boxPicture = images->getImage(kBoxPicture);
}

TutFrameRender::~TutFrameRender()
{
    ImageManager* images = pictureServices().getImageManager();
    if (images == nullptr)
        return;
    // Only pictures that were obtained are released, each by the name it was fetched with, so
    // fetches and releases stay paired.
    for (std::size_t side = 0; side < m_arrows.size(); ++side)
        if (m_arrows[side] != nullptr)
            images->releaseImage(m_arrowNames[side]);
    if (m_boxPicture != nullptr)
        images->releaseImage(kBoxPicture);
}

// A side outside the array gives null just as a picture that was not loaded does, so callers need
// only one check.
ScalingImage* TutFrameRender::getArrow(int side) const
{
    return side >= 0 && side < static_cast<int>(m_arrows.size()) ? m_arrows[static_cast<std::size_t>(side)] : nullptr;
}

// Places the frame without regard to the screen. The arrow touches the middle of rect, and the box
// lies at the arrow's other end, overlapping it by 0.145 of the box's size. arrowPos is the
// fraction along the box at which the arrow's left or top edge sits.
TutFrameRender::Geometry TutFrameRender::layout(float tw, float th, float aw, float ah, float boxW, float boxH,
                                                const ofRectangle& rect, int side, float arrowPos)
{
    // With a box picture 90 wide, a text 160 wide gives 200 + 30 = 230. A text 20 wide gives 55,
    // which is raised to 90; drawBox() relies on this minimum to keep its corners apart.
    float bw = tw * 1.25f + boxW / 3.0f;
    float bh = th * 1.25f + boxH / 3.0f;
    bw = std::max(bw, boxW);
    bh = std::max(bh, boxH);
    const float cx = rect.x + rect.width / 2.0f;
    const float cy = rect.y + rect.height / 2.0f;
    Geometry geometry;
    geometry.side = side;
    geometry.box.width = bw;
    geometry.box.height = bh;
    switch (side) {
    case 0:
        // With cx = 100, an arrow 40 wide and a box 200 wide, the arrow covers 100 to 140 and the
        // box starts at 100 + 40 - 29 = 111.
        geometry.box.x = cx + aw - 0.145f * bw;
        geometry.box.y = cy - (ah / 2.0f + bh * arrowPos);
        geometry.arrowCorner = ofPoint(cx, cy - ah / 2.0f);
        break;
    case 1:
        // The mirror of side 0, since 0.855 is 1 - 0.145: with the same numbers the arrow covers
        // 60 to 100 and the box runs from -111 to 89.
        geometry.box.x = cx - (aw + 0.855f * bw);
        geometry.box.y = cy - (ah / 2.0f + bh * arrowPos);
        geometry.arrowCorner = ofPoint(cx - aw, cy - ah / 2.0f);
        break;
    case 2:
        geometry.box.x = cx - (aw / 2.0f + bw * arrowPos);
        geometry.box.y = cy + ah - 0.145f * bh;
        geometry.arrowCorner = ofPoint(cx - aw / 2.0f, cy);
        break;
    // Side 3, and also any value that has no case of its own.
    default:
        geometry.box.x = cx - (aw / 2.0f + bw * arrowPos);
        geometry.box.y = cy - (ah + 0.855f * bh);
        geometry.arrowCorner = ofPoint(cx - aw / 2.0f, cy - ah);
        break;
    }
    return geometry;
}

TutFrameRender::Geometry TutFrameRender::layoutOnScreen(float tw, float th, float aw, float ah, float boxW, float boxH,
                                                        const ofRectangle& rect, int side, float arrowPos,
                                                        const ofRectangle& screen)
{
    Geometry geometry = layout(tw, th, aw, ah, boxW, boxH, rect, side, arrowPos);
    if (screen.width <= 0.0f || screen.height <= 0.0f)
        return geometry;
    // Sides 2 and 3 have the arrow above or below the box, so their overshoot is measured in y,
    // the others' in x.
    const bool across = side >= 2;
    // How far the frame (box and arrow) stands out of the screen on the arrow's axis.
    const auto outside = [&](const Geometry& g) {
        const float boxLo = across ? g.box.y : g.box.x;
        const float boxHi = boxLo + (across ? g.box.height : g.box.width);
        const float arrowLo = across ? g.arrowCorner.y : g.arrowCorner.x;
        const float lo = std::min(boxLo, arrowLo);
        const float hi = std::max(boxHi, arrowLo + (across ? ah : aw));
        const float from = across ? screen.y : screen.x;
        const float to = from + (across ? screen.height : screen.width);
        // Overshoot at both ends adds up: a frame from -10 to 330 on a screen from 0 to 320 counts
        // as 20.
        return std::max(0.0f, from - lo) + std::max(0.0f, hi - to);
    };
    if (outside(geometry) > 0.0f) {
        // Flipping the lowest bit swaps 0 with 1 and 2 with 3, which keeps the axis and reverses
        // the direction.
        const int other = side ^ 1;
        // Reuses the first side's arrow size, so the two arrows of an axis are taken to be equally
        // large.
        const Geometry turned = layout(tw, th, aw, ah, boxW, boxH, rect, other, arrowPos);
        // On a tie the wanted side is kept; turning has to gain something.
        if (outside(turned) < outside(geometry))
            geometry = turned;
    }
    ofRectangle& box = geometry.box;
    const bool fits = box.x >= screen.x && box.y >= screen.y && box.x + box.width <= screen.x + screen.width &&
                      box.y + box.height <= screen.y + screen.height;
    if (fits)
        return geometry;
    // Along the box, first where the arrow's middle still meets it, then inside the screen.
    if (geometry.side >= 2) {
        // With the arrow's middle at 300 and a box 200 wide, box.x is held between 100 and 300, so
        // the arrow still meets the box.
        const float middle = geometry.arrowCorner.x + aw / 2.0f;
        box.x = std::clamp(box.x, middle - box.width, middle);
    } else {
        const float middle = geometry.arrowCorner.y + ah / 2.0f;
        box.y = std::clamp(box.y, middle - box.height, middle);
    }
    // The low edge is applied last, so a box larger than the screen lines up with its left or top:
    // size 500 on 0 to 480 gives min(at, -20), then 0.
    const auto slide = [](float& at, float size, float lo, float hi) { at = std::max(lo, std::min(at, hi - size)); };
    // The screen limit comes after the arrow limit and so wins over it. Only the box moves; the
    // arrow keeps pointing at the target.
    slide(box.x, box.width, screen.x, screen.x + screen.width);
    slide(box.y, box.height, screen.y, screen.y + screen.height);
    return geometry;
}

// Needs the box picture to be loaded, which draw() checks before calling. The picture is cut into
// a 3 x 3 grid so that its corners are not distorted when the box grows.
void TutFrameRender::drawBox(const ofRectangle& box) const
{
    ScalingImage* picture = m_boxPicture;
    const float cw = picture->getWidth() / 3.0f;
    const float ch = picture->getHeight() / 3.0f;
    // For a 90 x 90 picture and a 230 x 120 box the corners are 30 x 30 and the stretched middle
    // is 170 x 60.
    const float midW = box.width - 2.0f * cw;
    const float midH = box.height - 2.0f * ch;
    const float right = box.x + box.width - cw;
    const float bottom = box.y + box.height - ch;
    // Corners at their own size, then the edges and the centre stretched between them.
    picture->drawSubsection(box.x, box.y, cw, ch, 0.0f, 0.0f, cw, ch);
    picture->drawSubsection(right, box.y, cw, ch, 2.0f * cw, 0.0f, cw, ch);
    picture->drawSubsection(box.x, bottom, cw, ch, 0.0f, 2.0f * ch, cw, ch);
    picture->drawSubsection(right, bottom, cw, ch, 2.0f * cw, 2.0f * ch, cw, ch);
    picture->drawSubsection(box.x + cw, box.y, midW, ch, cw, 0.0f, cw, ch);
    picture->drawSubsection(box.x + cw, bottom, midW, ch, cw, 2.0f * ch, cw, ch);
    picture->drawSubsection(box.x, box.y + ch, cw, midH, 0.0f, ch, cw, ch);
    picture->drawSubsection(right, box.y + ch, cw, midH, 2.0f * cw, ch, cw, ch);
    picture->drawSubsection(box.x + cw, box.y + ch, midW, midH, cw, ch, cw, ch);
}

TutFrameRender::Geometry TutFrameRender::place(const std::string& text, const ofRectangle& rect, int side,
                                               float arrowPos, const ofRectangle& screen, ofRectangle* textBox) const
{
    FontManager* fonts = FontManager::instance();
    ScalingFont* font = fonts != nullptr ? fonts->getFont(kFont) : nullptr;
    ofRectangle bounds;
    // Without a font the text is not measured, and the box is sized from the untouched bounds.
    if (font != nullptr)
        bounds = font->getStringBoundingBox(text, true, 0, 0.0f, 0.0f);
    // Without its arrow picture the frame has no arrow and the box stands at the target.
    ScalingImage* arrow = getArrow(side);
    const float aw = arrow != nullptr ? arrow->getWidth() : 0.0f;
    const float ah = arrow != nullptr ? arrow->getHeight() : 0.0f;
    const float boxW = m_boxPicture != nullptr ? m_boxPicture->getWidth() : 0.0f;
    const float boxH = m_boxPicture != nullptr ? m_boxPicture->getHeight() : 0.0f;
    const Geometry geometry =
        layoutOnScreen(bounds.width, bounds.height, aw, ah, boxW, boxH, rect, side, arrowPos, screen);
    // Centres the text in the final box, after any turning or sliding: a box at 100, 230 wide,
    // puts a text 160 wide at 135. Null is accepted when only the geometry is wanted.
    if (textBox != nullptr)
        *textBox =
            ofRectangle(geometry.box.x + (geometry.box.width - bounds.width) / 2.0f,
                        geometry.box.y + (geometry.box.height - bounds.height) / 2.0f, bounds.width, bounds.height);
    return geometry;
}

void TutFrameRender::draw(const std::string& text, const ofRectangle& rect, int side, float arrowPos,
                          const ofRectangle& screen)
{
    FontManager* fonts = FontManager::instance();
    ScalingFont* font = fonts != nullptr ? fonts->getFont(kFont) : nullptr;
    ofRectangle textBox;
    const Geometry geometry = place(text, rect, side, arrowPos, screen, &textBox);
    // Chosen by the side in the geometry, not the one passed in, because the layout may have
    // turned the frame.
    ScalingImage* arrow = getArrow(geometry.side);

    ofEnableAlphaBlending();
    ofSetColor(255, 255, 255);
    // Box, arrow, text is the painting order: the arrow overlaps the box's edge and has to lie on
    // top of it.
    if (m_boxPicture != nullptr)
        drawBox(geometry.box);
    if (arrow != nullptr)
        arrow->draw(geometry.arrowCorner.x, geometry.arrowCorner.y);
    if (font != nullptr) {
        ofSetColor(105, 50, 1);
        font->drawString(text, textBox.x, textBox.y);
    }
    // Puts the colour back to white so that the text's colour does not carry over to whatever is
    // drawn next.
    ofSetColor(255, 255, 255);
}
