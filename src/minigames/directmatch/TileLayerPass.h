#pragma once

#include <vector>

namespace vo_directmatch {

class RenderedMatch2Element;

// Draws the field's tiles with the picture each would draw itself, but the tiles that touch no
// other tile layer by layer (every shadow, then every border, picture, caption and gloss), so
// that consecutive quads share a texture; the software GL pays for every texture switch. Tiles
// that overlap another one, or draw anything the layers leave out, keep the tile-by-tile order.
class TileLayerPass {
public:
    // Null entries are skipped.
    explicit TileLayerPass(std::vector<RenderedMatch2Element*> tiles);

    // The tiles drawn layer by layer, in the order given.
    const std::vector<RenderedMatch2Element*>& getLayered() const { return m_layered; }
    // The tiles drawn one after another afterwards, in the order given.
    const std::vector<RenderedMatch2Element*>& getInOrder() const { return m_inOrder; }

    void draw() const;

private:
    std::vector<RenderedMatch2Element*> m_layered;
    std::vector<RenderedMatch2Element*> m_inOrder;
};

} // namespace vo_directmatch
