// The swap game's field drawn layer by layer where its tiles touch no other, tile by tile
// where they overlap: the same pixels either way, far fewer texture switches on a still field.
#include "../play/PlayFixture.h"
#include "../render/GlCallLog.h"
#include "minigames/directmatch/RenderedMatch2Element.h"
#include "minigames/directmatch/TileLayerPass.h"
#include "minigames/matchtrix/MatchTrixElement.h"

#include <memory>
#include <vector>

namespace {

using namespace playtest;
using vo_directmatch::RenderedMatch2Element;
using vo_directmatch::TileLayerPass;

class DirectMatchLayers : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        if (IsSkipped())
            return;
        loadAtlas();
        loadFonts();
        LogicElementInfo definition;
        definition.setName("Fire");
        fire = MatchTrixElement(definition, true);
        definition.setName("Water");
        water = MatchTrixElement(definition, true);
        // A 2 × 2 field of 64-unit tiles, edge to edge, filling the 128 × 128 frame.
        const MatchTrixElement* kinds[] = {&fire, &water, &water, &fire};
        for (int i = 0; i < 4; ++i) {
            tiles.push_back(std::make_unique<RenderedMatch2Element>(kinds[i]));
            tiles.back()->setPosition(ofPoint(32.0f + 64.0f * static_cast<float>(i % 2), 32.0f + 64.0f * (i / 2)));
        }
    }

    std::vector<RenderedMatch2Element*> field() const
    {
        std::vector<RenderedMatch2Element*> out;
        for (const auto& tile : tiles)
            out.push_back(tile.get());
        return out;
    }

    // Draws the field with the pass (or every tile by itself, in order) and reads it back.
    host::Pixels drawnField(bool layered)
    {
        rendertest::freshFrame();
        ofEnableAlphaBlending();
        ofSetHexColor(0xffffffffu);
        glcalls::reset();
        if (layered) {
            TileLayerPass(field()).draw();
        } else {
            for (const auto& tile : tiles)
                tile->draw();
        }
        glFinish();
        return window->readPixels();
    }

    // How often a textured draw used another texture than the textured draw before it.
    static int textureSwitches()
    {
        int switches = 0;
        unsigned last = 0;
        for (const glcalls::Draw& draw : glcalls::draws()) {
            if (!draw.texturing)
                continue;
            if (draw.boundTexture != last)
                ++switches;
            last = draw.boundTexture;
        }
        return switches;
    }

    MatchTrixElement fire;
    MatchTrixElement water;
    std::vector<std::unique_ptr<RenderedMatch2Element>> tiles;
};

TEST_F(DirectMatchLayers, StillFieldIsDrawnLayerByLayerWithTheSamePixels)
{
    const TileLayerPass pass(field());
    EXPECT_EQ(pass.getLayered(), field());
    EXPECT_TRUE(pass.getInOrder().empty());

    const host::Pixels byTile = drawnField(false);
    const int tileSwitches = textureSwitches();
    const host::Pixels byLayer = drawnField(true);
    const int layerSwitches = textureSwitches();
    EXPECT_EQ(byLayer.rgba, byTile.rgba);
    EXPECT_EQ(rgb(byLayer, 32, 27), kFireKey);
    EXPECT_EQ(rgb(byLayer, 96, 27), kWaterKey);
    // Shadow, border, picture, caption and gloss: one run each instead of one per tile.
    EXPECT_GE(tileSwitches, 4 * 4);
    EXPECT_LE(layerSwitches, 5);
}

TEST_F(DirectMatchLayers, OverlappingTilesKeepTheTileOrder)
{
    // The second tile slides half over the fourth, as a swap moves it.
    tiles[1]->setPosition(ofPoint(96.0f, 64.0f));
    const TileLayerPass pass(field());
    EXPECT_EQ(pass.getLayered(), (std::vector<RenderedMatch2Element*>{tiles[0].get(), tiles[2].get()}));
    EXPECT_EQ(pass.getInOrder(), (std::vector<RenderedMatch2Element*>{tiles[1].get(), tiles[3].get()}));
    const host::Pixels byTile = drawnField(false);
    EXPECT_EQ(drawnField(true).rgba, byTile.rgba);
    // The later tile covers the earlier one where they meet.
    EXPECT_EQ(rgb(byTile, 96, 91), kFireKey);
}

TEST_F(DirectMatchLayers, ScaledOrTurnedTilesReachTheirNeighbours)
{
    tiles[0]->setScale(1.5f);
    tiles[3]->setRotation(0.3f);
    const TileLayerPass pass(field());
    EXPECT_TRUE(pass.getLayered().empty());
    EXPECT_EQ(pass.getInOrder(), field());
    EXPECT_EQ(drawnField(true).rgba, drawnField(false).rgba);
}

TEST_F(DirectMatchLayers, EmptyCellsAreSkipped)
{
    std::vector<RenderedMatch2Element*> withGaps = field();
    withGaps.insert(withGaps.begin() + 1, nullptr);
    withGaps.push_back(nullptr);
    const TileLayerPass pass(withGaps);
    EXPECT_EQ(pass.getLayered(), field());
    EXPECT_TRUE(pass.getInOrder().empty());
}

} // namespace
