// The group tile: its picture, the badge of new elements, the halo and the caption.
#include "PlayFixture.h"

#include "play/groups/GroupImage.h"

#include <tinyxml.h>

#include <ostream>

namespace {

using namespace playtest;

class GroupTile : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        if (IsSkipped())
            return;
        loadAtlas();
        loadGroups();
        screens.setLandscape(false);
    }
    Game& current() { return *flow->getCurrentGame(); }
};

// The badge follows the current game's count of new elements in the group: none, one, two,
// three and more; it sits at the tile's top-right corner, scaled like the tile.
TEST_F(GroupTile, BadgeFollowsTheCountOfNewElements)
{
    GroupImage tile("Basics", "");
    EXPECT_EQ(tile.getName(), "Basics");
    EXPECT_EQ(tile.getRect(), ofRectangle(0, 0, 32, 32)) << "the largest group picture";
    tile.onShow();
    tile.update(ZTime::fromMilliseconds(16));
    EXPECT_EQ(tile.getBadgePath(), "") << "no current game";

    startWorld();
    for (const auto& [count, path] :
         {std::pair{1u, "interface/new1.png"}, {2u, "interface/new2.png"}, {5u, "interface/new3.png"}, {0u, ""}}) {
        SCOPED_TRACE(count);
        current().clearCounts();
        if (count > 0)
            current().addCount("Basics", count);
        tile.update(ZTime::fromMilliseconds(16));
        EXPECT_EQ(tile.getBadgePath(), path);
        EXPECT_EQ(tile.getBadge().getTexture() != nullptr, count > 0);
    }
    current().addCount("Basics", 1);
    tile.setRect(ofRectangle(0, 0, 64, 64));
    tile.update(ZTime::fromMilliseconds(16));
    EXPECT_EQ(tile.getBadge().getRect(), ofRectangle(48, 0, 16, 16)) << "twice the tile, twice the badge";
    const host::Pixels pixels = drawn(tile);
    EXPECT_EQ(rgb(pixels, 56, 8), 0xFF00FFu);
    EXPECT_EQ(rgb(pixels, 20, 40), 0xC00000u) << "the group's picture";
    tile.onHide();
    EXPECT_EQ(tile.getBadgePath(), "") << "given back with the resources";
}

// A tile that a layout places reads its group and flags and draws its badge as well.
TEST_F(GroupTile, FactoryTileDrawsItsBadge)
{
    startWorld();
    current().addCount("Mix", 2);
    TiXmlDocument document;
    document.Parse(R"(<GroupImage name="tile" group="Mix" x="10" y="10" width="32" height="32" show_halo="1"/>)");
    std::unique_ptr<Widget> created = Widget::createChildByTag(FactoryRegistry::instance(), "GroupImage");
    auto* tile = dynamic_cast<GroupImage*>(created.get());
    ASSERT_NE(tile, nullptr);
    tile->loadFromXml("layouts/test.xml", document.RootElement());
    EXPECT_EQ(tile->getGroupName(), "Mix");
    EXPECT_TRUE(tile->getShowBadge());
    EXPECT_TRUE(tile->getShowHalo());
    EXPECT_FALSE(tile->getShowText());
    tile->onShow();
    tile->update(ZTime::fromMilliseconds(16));
    const host::Pixels pixels = drawn(*tile);
    EXPECT_EQ(rgb(pixels, 38, 14), 0x00FFFFu) << "new2 at the top-right corner";
    EXPECT_TRUE(near(rgb(pixels, 20, 30), 0x00E000u, 16)) << "Mix's green under its half-strength halo";
}

struct HaloCase {
    const char* what;
    const char* group;
    float size; // of the full 32
    bool landscape;
    float alpha;
    std::uint32_t pixel;

    friend void PrintTo(const HaloCase& c, std::ostream* os) { *os << c.what; }
};

class Halo : public GroupTile, public testing::WithParamInterface<HaloCase> { };

// The halo fades in from 80 % of the full size, to the halo colour's own alpha at 100 %; in
// landscape no halo picture is taken at all.
TEST_P(Halo, FadesInWithTheTileSize)
{
    const HaloCase& c = GetParam();
    screens.setLandscape(c.landscape);
    GroupImage tile(c.group, "");
    tile.setShowHalo(true);
    tile.setShowBadge(false);
    tile.setRect(ofRectangle(0, 0, 32 * c.size, 32 * c.size));
    tile.onShow();
    EXPECT_EQ(tile.holdsHalo(), !c.landscape);
    EXPECT_NEAR(tile.haloAlpha(), c.alpha, 0.01);
    const host::Pixels pixels = drawn(tile);
    EXPECT_TRUE(near(rgb(pixels, 10, 10), c.pixel, 6)) << std::hex << rgb(pixels, 10, 10);
}

INSTANTIATE_TEST_SUITE_P(Cases, Halo,
                         testing::Values(HaloCase{"full", "Basics", 1.0f, false, 1.0f, 0x800000u},
                                         HaloCase{"ninety_percent", "Basics", 0.9f, false, 0.5f, 0xA00000u},
                                         HaloCase{"eighty_percent", "Basics", 0.8f, false, 0.0f, 0xC00000u},
                                         HaloCase{"half_alpha_colour", "Mix", 1.0f, false, 0.5f, 0x00E000u},
                                         HaloCase{"without_bgcolor_white", "Rock", 1.0f, false, 1.0f, 0xFFFFFFu},
                                         HaloCase{"landscape", "Basics", 1.0f, true, 1.0f, 0xC00000u}),
                         [](const testing::TestParamInfo<HaloCase>& info) { return std::string(info.param.what); });

// The same name leaves the tile alone; another restarts it with the new picture; copyFrom
// takes another tile's group, place and flags.
TEST_F(GroupTile, ChangingTheGroup)
{
    GroupImage tile("Basics", "");
    tile.onShow();
    EXPECT_EQ(tile.getTexturePart().rect, ofRectangle(0, 0, 32, 32));
    tile.setGroupName("Basics");
    EXPECT_EQ(tile.getTexturePart().rect, ofRectangle(0, 0, 32, 32));
    tile.setGroupName("Rock");
    EXPECT_EQ(tile.getTexturePart().rect, ofRectangle(64, 0, 32, 32));
    EXPECT_TRUE(tile.isActive());

    GroupImage other("Mix", "");
    other.setRect(ofRectangle(5, 6, 20, 20));
    other.setAlpha(0.5f);
    other.setShowHalo(true);
    other.setShowBadge(false);
    tile.copyFrom(other);
    EXPECT_EQ(tile.getGroupName(), "Mix");
    EXPECT_EQ(tile.getRect(), ofRectangle(5, 6, 20, 20));
    EXPECT_NEAR(tile.getAlpha(), 0.5f, 0.01f);
    EXPECT_TRUE(tile.getShowHalo());
    EXPECT_FALSE(tile.getShowBadge());
    EXPECT_EQ(tile.getTexturePart().rect, ofRectangle(32, 0, 32, 32));
    tile.copyFrom(tile);
    EXPECT_EQ(tile.getGroupName(), "Mix");
    EXPECT_EQ(GroupImage("Fire", "picture").getName(), "picture");
}

// The group's name below the middle of the tile, in the Solid caption colour; a name that
// does not fit switches to the smaller font, and stays in the normal one without it.
TEST_F(GroupTile, CaptionAndItsSmallerFont)
{
    useTexts({{"Basics", "Basics"}, {"Mix", "Mixtures of many things"}});
    for (const auto& [names, group, smaller] :
         {std::tuple{std::vector<std::string>{"medium", "small"}, "Basics", false},
          {std::vector<std::string>{"medium", "small"}, "Mix", true},
          {std::vector<std::string>{"group"}, "Mix", false}}) {
        SCOPED_TRACE(group);
        fonts.clear();
        loadFonts(names);
        GroupImage tile(group, "");
        tile.setShowText(true);
        tile.setShowBadge(false);
        tile.setRect(ofRectangle(0, 0, 128, 128));
        tile.onShow();
        EXPECT_EQ(tile.getCaptionRect(), ofRectangle(3, 2 * 128.0f / 3 - 3, 124, 20));
        EXPECT_EQ(tile.usesSmallerFont(), smaller) << tile.getWrappedCaption();
        const host::Pixels pixels = drawn(tile);
        EXPECT_GT(count(pixels, 3, 82, 127, 103, kSolidCaption, 90), 8);
    }
}

} // namespace
