#include "minigames/directmatch/TileLayerPass.h"

#include "minigames/directmatch/RenderedMatch2Element.h"
#include "play/pictures/ElementImagesManager2.h"
#include "play/pictures/ElementWidget.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/WidgetServices.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace vo_directmatch {

namespace {

// The parts a tile's picture draws, in its own order, when nothing else is drawn with them.
enum class Layer { Shadow, Border, Picture, Caption, Gloss };
constexpr std::array<Layer, 5> kLayers = {Layer::Shadow, Layer::Border, Layer::Picture, Layer::Caption, Layer::Gloss};

// Only what the layers reproduce: no flip, plate, selection frame, quest mark, children, the
// transparent look, nor an element record (whose drawing may refresh the picture).
bool drawsOnlyTheLayers(const RenderedMatch2Element& tile)
{
    const ElementWidget* widget = tile.getWidget();
    return widget != nullptr && tile.getChildren().empty() && widget->getElement() == nullptr &&
           widget->getElementImagesManager() != nullptr && !widget->isFlipX() && !widget->isFlipY() &&
           !widget->isSelected() && !widget->isProductMode() && widget->getState() != ElementImageState::Transparency;
}

float pictureScale(const ElementWidget& widget)
{
    const float bw = widget.getBorder().rect.width;
    const float bh = widget.getBorder().rect.height;
    if (bw > 0.0f && bh > 0.0f)
        return std::max(widget.getRect().width / bw, widget.getRect().height / bh);
    return 1.0f;
}

void include(ofRectangle& into, const ofRectangle& rect)
{
    const float right = std::max(into.x + into.width, rect.x + rect.width);
    const float bottom = std::max(into.y + into.height, rect.y + rect.height);
    into.x = std::min(into.x, rect.x);
    into.y = std::min(into.y, rect.y);
    into.width = right - into.x;
    into.height = bottom - into.y;
}

struct Box {
    float left;
    float top;
    float right;
    float bottom;
};

// Where the tile can put pixels, in the field's units, the way draw and drawSelf place it.
Box footprint(const RenderedMatch2Element& tile)
{
    const ElementWidget& widget = *tile.getWidget();
    const ElementImagesManager2& atlas = *widget.getElementImagesManager();
    const float scale = pictureScale(widget);
    ofRectangle local(0.0f, 0.0f, widget.getBorder().rect.width, widget.getBorder().rect.height);
    for (const ElementImageState state : {ElementImageState::Shadow, ElementImageState::Overflow}) {
        const ofRectangle rect = atlas.getStatePicture(state).rect;
        include(local, ofRectangle(0.0f, 0.0f, rect.width, rect.height));
    }
    include(local, ofRectangle(widget.getPictureOffset().x, widget.getPictureOffset().y, widget.getPicture().rect.width,
                               widget.getPicture().rect.height));
    if (widget.getShowName())
        include(local, widget.getCaptionRect());
    const ofRectangle& bounds = widget.getBounds();
    const float shiftX = -bounds.width / 2.0f;
    const float shiftY = -bounds.height / 2.0f;
    const float angle = tile.getRotation();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Box box{1e30f, 1e30f, -1e30f, -1e30f};
    for (const float cx : {local.x, local.x + local.width})
        for (const float cy : {local.y, local.y + local.height}) {
            const float x = (shiftX + cx * scale) * tile.getScale().x;
            const float y = (shiftY + cy * scale) * tile.getScale().y;
            const float px = tile.getPosition().x + tile.getOffset().x + c * x - s * y;
            const float py = tile.getPosition().y + tile.getOffset().y + s * x + c * y;
            box = {std::min(box.left, px), std::min(box.top, py), std::max(box.right, px), std::max(box.bottom, py)};
        }
    return box;
}

// Quads shade only the pixels whose centres they cover, so tiles that meet edge to edge never
// share a pixel; the margin absorbs the rounding of positions computed apart.
bool overlap(const Box& a, const Box& b)
{
    constexpr float kMargin = 0.01f;
    return a.left < b.right - kMargin && b.left < a.right - kMargin && a.top < b.bottom - kMargin &&
           b.top < a.bottom - kMargin;
}

// One part of one tile, under the tile's own transform and tint, as the tile draws it.
void drawLayer(const RenderedMatch2Element& tile, Layer layer)
{
    const ElementWidget& widget = *tile.getWidget();
    std::optional<TexturePart> part;
    float x = 0.0f;
    float y = 0.0f;
    switch (layer) {
    case Layer::Shadow:
        part = widget.getElementImagesManager()->getStatePicture(ElementImageState::Shadow);
        break;
    case Layer::Border:
        part = widget.getBorder();
        break;
    case Layer::Picture:
        part = widget.getPicture();
        x = widget.getPictureOffset().x;
        y = widget.getPictureOffset().y;
        break;
    case Layer::Caption:
        if (!widget.getShowName())
            return;
        break;
    case Layer::Gloss:
        part = widget.getElementImagesManager()->getStatePicture(ElementImageState::Overflow);
        break;
    }
    if (part && part->image == nullptr)
        return;
    ofPushMatrix();
    widgetServices().translate(tile.getPosition().x + tile.getOffset().x, tile.getPosition().y + tile.getOffset().y);
    ofRotate(tile.getRotation() * 180.0f / graphic::kPi);
    ofScale(tile.getScale().x, tile.getScale().y, 1.0f);
    const ofColor& color = tile.getColor();
    ofPushColorMultiplier(graphic::truncateToInt(color.r), graphic::truncateToInt(color.g),
                          graphic::truncateToInt(color.b), graphic::truncateToInt(color.a));
    ofPushMatrix();
    const ofRectangle& bounds = widget.getBounds();
    widgetServices().translate(-bounds.width / 2.0f, -bounds.height / 2.0f);
    ofPushMatrix();
    const float scale = pictureScale(widget);
    if (scale != 1.0f)
        ofScale(scale, scale);
    ofSetColor(255, 255, 255, 255);
    if (part)
        part->image->drawSubsection(x, y, part->rect.width, part->rect.height, part->rect.x, part->rect.y,
                                    part->rect.width, part->rect.height);
    else
        const_cast<ElementWidget&>(widget).drawName();
    ofSetColor(255, 255, 255, 255);
    ofPopMatrix();
    ofPopMatrix();
    ofPopColorMultiplier();
    ofPopMatrix();
}

} // namespace

TileLayerPass::TileLayerPass(std::vector<RenderedMatch2Element*> tiles)
{
    std::erase(tiles, nullptr);
    std::vector<std::optional<Box>> boxes;
    boxes.reserve(tiles.size());
    for (const RenderedMatch2Element* tile : tiles)
        boxes.push_back(tile->getWidget() != nullptr && drawsOnlyTheLayers(*tile) ? std::optional(footprint(*tile))
                                                                                  : std::nullopt);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        bool alone = boxes[i].has_value();
        for (std::size_t j = 0; alone && j < tiles.size(); ++j) {
            if (j == i || (tiles[j]->getWidget() == nullptr && tiles[j]->getChildren().empty()))
                continue;
            // A tile the layers cannot place is treated as reaching everywhere.
            alone = boxes[j].has_value() && !overlap(*boxes[i], *boxes[j]);
        }
        (alone ? m_layered : m_inOrder).push_back(tiles[i]);
    }
}

void TileLayerPass::draw() const
{
    if (m_layered.size() > 1) {
        for (const Layer layer : kLayers)
            for (const RenderedMatch2Element* tile : m_layered)
                drawLayer(*tile, layer);
    } else {
        for (RenderedMatch2Element* tile : m_layered)
            tile->draw();
    }
    for (RenderedMatch2Element* tile : m_inOrder)
        tile->draw();
}

} // namespace vo_directmatch
