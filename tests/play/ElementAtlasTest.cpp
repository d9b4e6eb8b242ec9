// The element picture atlas: cells of the description, border pictures and caption colours
// of the states, the state of a game element and the caption of a state.
#include "PlayFixture.h"

#include "core/config/Config.h"
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "render/image/ScalingImage.h"

#include <ostream>

namespace {

using namespace playtest;

// Checks the atlas by loading small XML descriptions through the fixture's loadAtlas and reading
// cells, border pictures and caption colours back from the shared atlas object. Each test sets up
// its own description, so the order inside a test matters: scale, configuration or texts first,
// then the lookup. Two parameterised suites build on the same fixture, one turning a layer's
// attributes into a cell rectangle, the other turning a game element's flags into a state. The
// last test leaves pictures aside and checks which text a state puts under an element.
class ElementAtlas : public PlayTest { };

// A Layout with only Solid and Ghost: the other states have no picture and black captions;
// the cell is the widest and the tallest of the two pictures.
TEST_F(ElementAtlas, OnlySolidAndGhost)
{
    // Solid has no colour of its own while Ghost has one, so one description shows both the
    // inherited and the overriding colour.
    loadAtlas(R"(<Layout color="FF112233">
        <Solid image="elements/border_solid.png"/>
        <Ghost image="elements/border_wide.png" color="FFFF8000"/>
      </Layout>)");
    // Width and height are maximised separately: the Ghost picture is 80 by 48 and the Solid one
    // 64 high, so the cell is 80 by 64 and matches neither picture.
    EXPECT_FLOAT_EQ(atlas.getElementWidth(), 80.0f);
    EXPECT_FLOAT_EQ(atlas.getElementHeight(), 64.0f);
    EXPECT_NE(atlas.getStatePicture(ElementImageState::Solid).image, nullptr);
    EXPECT_EQ(atlas.getStatePicture(ElementImageState::Ghost).rect, ofRectangle(0, 0, 80, 48));
    EXPECT_EQ(atlas.getStateColor(ElementImageState::Solid), 0xFF112233u) << "the Layout's colour";
    EXPECT_EQ(atlas.getStateColor(ElementImageState::Ghost), 0xFFFF8000u);
    // These states have no element in the Layout. The Layout's FF112233 does not reach them: it
    // only fills in for a state element that leaves out its own colour.
    for (ElementImageState state : {ElementImageState::NoPair, ElementImageState::Final, ElementImageState::Shadow,
                                    ElementImageState::Transparency, ElementImageState::Overflow}) {
        EXPECT_EQ(atlas.getStatePicture(state).image, nullptr) << static_cast<int>(state);
        EXPECT_EQ(atlas.getStateColor(state), 0xFF000000u) << static_cast<int>(state);
    }
    // A Layout alone adds no elements; records come from the layers of a Background.
    EXPECT_TRUE(atlas.records().empty());
}

// A state element without "image" draws no border but still colours captions.
TEST_F(ElementAtlas, StateWithoutImageKeepsItsColour)
{
    // Final carries an unreadable colour and the Layout has none to inherit, so it ends up with
    // the same opaque black as a state that is not listed.
    loadAtlas(R"(<Layout><NoPair color="FF00AA00"/><Final color="nonsense"/></Layout>)");
    EXPECT_EQ(atlas.getStatePicture(ElementImageState::NoPair).image, nullptr);
    EXPECT_EQ(atlas.getStateColor(ElementImageState::NoPair), 0xFF00AA00u);
    EXPECT_EQ(atlas.getStateColor(ElementImageState::Final), 0xFF000000u) << "a bad colour gives the default";
    // With no border picture at all there is nothing to measure, and the cell size is 0 rather
    // than some default.
    EXPECT_FLOAT_EQ(atlas.getElementWidth(), 0.0f);
}

// One layer and the rectangle it must give. The layer is raw XML, so a case can also leave out x
// and y.
struct CellCase {
    const char* what;
    const char* layer;
    float contentScale;
    ofRectangle cell;

    // GoogleTest finds this friend through its argument and prints the short name instead of the
    // bytes of the struct.
    friend void PrintTo(const CellCase& c, std::ostream* os) { *os << c.what; }
};

class AtlasCells : public ElementAtlas, public testing::WithParamInterface<CellCase> { };

TEST_P(AtlasCells, CellOfALayer)
{
    const CellCase& c = GetParam();
    // The scale is set before the description is loaded and the cell looked up, so the whole
    // calculation runs under it.
    widgets.contentScale = c.contentScale;
    // The cell size stays at 100 by 100 in every case; only the layer and the content scale vary.
    loadAtlas(std::string("<Background><Size width=\"100\" height=\"100\"/>") + c.layer + "</Background>");
    const TexturePart cell = atlas.findElementRect("Fire");
    EXPECT_EQ(cell.rect, c.cell);
    EXPECT_NE(cell.image, nullptr);
    EXPECT_EQ(atlas.findElementTexture("Fire"), cell.image);
    // An unknown name gives a null image and an empty rectangle, so callers can test the image to
    // see whether a cell was found.
    EXPECT_EQ(atlas.findElementRect("Nobody").image, nullptr);
    EXPECT_EQ(atlas.findElementRect("Nobody").rect, ofRectangle());
}

// x and y count cells, not pixels: 2.7 is cut to column 2, and 2 × 100 gives 200. A content scale
// of 2 halves the cell, 100 / 2 = 50, and the offset with it, so column 1 starts at 50. Without x
// and y the cell is the first one. The last two cases reach the same picture by different paths.
INSTANTIATE_TEST_SUITE_P(
    Cases, AtlasCells,
    testing::Values(CellCase{"column_cut_toward_zero", R"(<Layer name="Fire" path="atlas.png" x="2.7" y="0"/>)", 1.0f,
                             ofRectangle(200, 0, 100, 100)},
                    CellCase{"content_scale_two", R"(<Layer name="Fire" path="atlas.png" x="1" y="1"/>)", 2.0f,
                             ofRectangle(50, 50, 50, 50)},
                    CellCase{"from_the_image_set_root", R"(<Layer name="Fire" path="/elements/atlas.png"/>)", 1.0f,
                             ofRectangle(0, 0, 100, 100)},
                    CellCase{"parent_step", R"(<Layer name="Fire" path="../elements/atlas.png"/>)", 1.0f,
                             ofRectangle(0, 0, 100, 100)}),
    [](const testing::TestParamInfo<CellCase>& info) { return std::string(info.param.what); });

// A second load adds what is new and keeps the first cell of a known element.
TEST_F(ElementAtlas, SecondLoadKeepsTheFirstCell)
{
    loadAtlas(
        R"(<Background><Size width="40" height="24"/><Layer name="Fire" path="atlas.png" x="0" y="0"/></Background>)");
    // Being loaded does not block another description; the next call still merges its layers.
    EXPECT_TRUE(atlas.isLoaded());
    loadAtlas(R"(<Background><Size width="40" height="24"/>
        <Layer name="Fire" path="atlas.png" x="1" y="0"/><Layer name="Water" path="atlas.png" x="1" y="0"/>
      </Background>)");
    // The second description puts "Fire" in column 1, which would give x = 1 × 40 = 40. The 0
    // shows that the earlier cell won, while the new "Water" did get column 1.
    EXPECT_EQ(atlas.findElementRect("Fire").rect, ofRectangle(0, 0, 40, 24));
    EXPECT_EQ(atlas.findElementRect("Water").rect, ofRectangle(40, 0, 40, 24));
}

// Our fixture's description: two elements, the addition of the quest element, every state.
TEST_F(ElementAtlas, DescriptionWithLayoutAndAddition)
{
    loadAtlas();
    EXPECT_FLOAT_EQ(atlas.getElementWidth(), kTile);
    EXPECT_FLOAT_EQ(atlas.getElementHeight(), kTile);
    EXPECT_EQ(atlas.findElementAddition("Water").rect, ofRectangle(0, 0, 64, 64));
    // An element without an addition gives a null image, so only "Water" has something extra to
    // draw.
    EXPECT_EQ(atlas.findElementAddition("Fire").image, nullptr);
    EXPECT_EQ(atlas.getStateColor(ElementImageState::Ghost), 0xFFFF8000u);
    EXPECT_EQ(atlas.getStateColor(ElementImageState::Final), 0xFF00FFFFu);
    EXPECT_EQ(atlas.getStatePicture(ElementImageState::NoPair).image, nullptr) << "no NoPair element";
}

// Without a Layout the built-in border table applies, in black; pictures that the set lacks
// ("border_dotted.png" here) leave their state without a picture. A broken description
// reads as empty and is logged.
TEST_F(ElementAtlas, BuiltInTableWithoutLayout)
{
    // Capturing starts before the load because the message is printed while the description is
    // parsed.
    testing::internal::CaptureStdout();
    // The text breaks off inside a tag, so no layer or Layout can be read from it.
    loadAtlas("<Background><Size width=\"40\"");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("is not valid XML"), std::string::npos) << log;
    EXPECT_TRUE(atlas.records().empty());
    EXPECT_NE(atlas.getStatePicture(ElementImageState::Solid).image, nullptr);
    EXPECT_NE(atlas.getStatePicture(ElementImageState::Ghost).image, nullptr);
    EXPECT_EQ(atlas.getStatePicture(ElementImageState::NoPair).image, nullptr);
    EXPECT_EQ(atlas.getStatePicture(ElementImageState::Transparency).image, nullptr);
    EXPECT_EQ(atlas.getStateColor(ElementImageState::Ghost), 0xFF000000u);
    EXPECT_FLOAT_EQ(atlas.getElementWidth(), kTile);
}

// The inputs that decide a state, and the state expected. The last two flags are game-wide
// markings; the others belong to the element.
struct StateCase {
    const char* what;
    std::int64_t ghostTime;
    bool hasPair;
    bool final;
    bool noPairMarking;
    bool finalMarking;
    ElementImageState state;

    friend void PrintTo(const StateCase& c, std::ostream* os) { *os << c.what; }
};

class ElementStates : public ElementAtlas, public testing::WithParamInterface<StateCase> { };

// The markings come from the configuration through the game flow.
TEST_P(ElementStates, GhostThenFinalThenNoPair)
{
    const StateCase& c = GetParam();
    startWorld();
    // The large value switches a marking on and 0 switches it off. The world is started first, as
    // the markings are read through its game flow.
    config().setULong("initgame_params_nonpaired", c.noPairMarking ? 4'000'000'000ul : 0ul);
    config().setULong("initgame_params_final", c.finalMarking ? 4'000'000'000ul : 0ul);
    Game::ElementInfo element;
    element.setName("Fire");
    element.setGhostTime(c.ghostTime);
    element.setHasPair(c.hasPair);
    element.setFinal(c.final);
    // The first call finds the markings itself, the second is handed them. Both must agree, which
    // ties the rule in stateFor to the configuration.
    EXPECT_EQ(atlas.getElementState(element), c.state);
    EXPECT_EQ(ElementImagesManager2::stateFor(element, c.noPairMarking, c.finalMarking), c.state);
}

// Ghost time is tested first: with 5 and both markings on, the result is still Ghost. Only a
// positive time counts, so -5 gives Solid. A final element without a pair is Final when both
// markings are on, but NoPair when only that marking is on. With no marking the flags have no
// effect.
INSTANTIATE_TEST_SUITE_P(
    Cases, ElementStates,
    testing::Values(StateCase{"final_over_no_pair", 0, false, true, true, true, ElementImageState::Final},
                    StateCase{"no_pair_marking_only", 0, false, true, true, false, ElementImageState::NoPair},
                    StateCase{"no_marking", 0, false, true, false, false, ElementImageState::Solid},
                    StateCase{"paired_under_no_pair_marking", 0, true, false, true, false, ElementImageState::Solid},
                    StateCase{"ghost_first", 5, false, true, true, true, ElementImageState::Ghost},
                    StateCase{"negative_ghost_time", -5, true, false, false, false, ElementImageState::Solid}),
    [](const testing::TestParamInfo<StateCase>& info) { return std::string(info.param.what); });

// A ghost's caption is the text of "LOCKED", never the element's name; the extra pictures
// carry no caption.
TEST_F(ElementAtlas, CaptionOfAState)
{
    // "Fire" gets a text different from its key, so a caption of "Locked" or "Fire!" shows which
    // key was looked up. "Water" is left out on purpose for the fallback.
    device->setFile("loc/EN/interface.xml", R"(<Localization><String name="LOCKED">Locked</String>
        <String name="Fire">Fire!</String></Localization>)");
    Localization localization("loc", "EN");
    CharsetRetriever charset;
    localization.setLanguage("EN", charset);
    // getStateText takes no localization argument, so the texts have to be installed as the shared
    // instance before the first call.
    Localization::setInstance(&localization);
    EXPECT_EQ(atlas.getStateText("Fire", ElementImageState::Ghost), "Locked");
    EXPECT_EQ(atlas.getStateText("Fire", ElementImageState::Solid), "Fire!");
    EXPECT_EQ(atlas.getStateText("Fire", ElementImageState::Transparency), "Fire!");
    EXPECT_EQ(atlas.getStateText("Water", ElementImageState::Final), "Water") << "a missing key shows the key";
    // "Fire" has a text here, so an empty caption comes from the state and not from a missing key.
    // The last value is a bare number cast to the enum.
    for (ElementImageState state : {ElementImageState::None, ElementImageState::Shadow, ElementImageState::SelectBorder,
                                    ElementImageState::Overflow, static_cast<ElementImageState>(12)})
        EXPECT_EQ(atlas.getStateText("Fire", state), "") << static_cast<int>(state);
}

} // namespace
