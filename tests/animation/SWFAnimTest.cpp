/*
 * Checks how a frame-by-frame widget animation loads from XML and plays: which frame is visible at
 * a given time, which events go out, and how node matrices turn into placements. The playback
 * tests build a player from two XML strings, the layout element first and the frame document
 * second, then step it with update and look at the one visible frame. Time adds up across updates
 * within a test, so an expected frame depends on the steps before it. The last test reads an
 * exported document from the resource folder instead.
 */
#include "AnimationTestSupport.h"

#include "animation/SWFAnim.h"
#include "core/events/Event.h"
#include "core/events/EventListener.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>

namespace {

// Starts listening on construction, so it has to exist before the update that fires the events.
// Names are kept in order of arrival, which lets a test compare the whole sequence.
struct Probe : EventListener {
    explicit Probe(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            listen(name);
    }
    bool processEvent(Event* event) override
    {
        fired.push_back(event->name);
        // An event without JSON leaves level alone, so the "5" brought by at_half is still there
        // after once_half has fired.
        if (const Json* json = event->paramAs<Json>())
            level = json->get("level").toString("");
        return false;
    }
    std::vector<std::string> fired;
    std::string level;
};

// The FPS element is written only for a non-empty fps, so framesXml(10) also exercises the default
// rate. Frame ids count from f0, matching the frame index.
std::string framesXml(int count, const std::string& fps = "")
{
    std::string xml = "<Anim><Frames>";
    for (int i = 0; i < count; ++i)
        xml += "<Frame id=\"f" + std::to_string(i) + "\"><Node name=\"n\"/></Frame>";
    xml += "</Frames>";
    if (!fps.empty())
        xml += "<FPS>" + fps + "</FPS>";
    return xml + "</Anim>";
}

// A player with the layout element's events and frames from the document.
std::unique_ptr<SWFAnim> player(const std::string& layout, const std::string& animation)
{
    auto anim = std::make_unique<SWFAnim>("swf");
    TiXmlDocument layoutDoc;
    layoutDoc.Parse(layout.c_str());
    anim->loadFromXml("layouts/screen.xml", layoutDoc.RootElement());
    TiXmlDocument animDoc;
    animDoc.Parse(animation.c_str());
    if (animDoc.RootElement())
        anim->loadAnimation("layouts/screen.xml", animDoc.RootElement());
    return anim;
}

// Exactly one frame may be visible at a time. With none visible the expectation fails and the
// result is 0, so a failure here can come with a misleading index.
std::size_t shown(const SWFAnim& anim)
{
    std::size_t visible = 0, index = 0;
    for (std::size_t i = 0; i < anim.getFrames().size(); ++i)
        if (anim.getFrames()[i]->isVisible()) {
            ++visible;
            index = i;
        }
    EXPECT_EQ(visible, 1u);
    return index;
}

TEST(SWFAnim, TenFramesAtThirtyPerSecondLoop)
{
    std::unique_ptr<SWFAnim> anim = player("<SWFAnim/>", framesXml(10));
    EXPECT_FLOAT_EQ(anim->getFps(), 30.0f);
    EXPECT_NEAR(anim->getDuration(), 1.0f / 3.0f, 1e-6f);
    EXPECT_EQ(shown(*anim), 0u);
    // 0.1 s at 30 frames per second is frame 3. The next step brings the total to 0.35 s, which is
    // frame 10 and wraps to 0.
    anim->update(ZTime::fromSeconds(0.1));
    EXPECT_EQ(shown(*anim), 3u);
    anim->update(ZTime::fromSeconds(0.25));
    EXPECT_EQ(anim->getCurrent(), 0u); // frame 10 mod 10
    EXPECT_EQ(shown(*anim), 0u);
    EXPECT_EQ(anim->getFrames()[0]->getName(), "f0");
}

TEST(SWFAnim, AFrameRateThatIsNotAPositiveFiniteNumberReadsAsThirty)
{
    // Covers zero, negative, non-finite and partly numeric text. "1e39" is a valid number but too
    // large for a float.
    for (const char* fps : {"0", "-12", "nan", "inf", "abc", "12fps", "1e39"}) {
        SCOPED_TRACE(fps);
        std::unique_ptr<SWFAnim> anim = player("<SWFAnim/>", framesXml(4, fps));
        EXPECT_FLOAT_EQ(anim->getFps(), 30.0f);
        EXPECT_NEAR(anim->getDuration(), 4.0f / 30.0f, 1e-6f);
    }
    EXPECT_FLOAT_EQ(player("<SWFAnim/>", framesXml(4, "12"))->getFps(), 12.0f);
}

TEST(SWFAnim, TheFrameIndexNeverGoesNegative)
{
    std::unique_ptr<SWFAnim> anim = player("<SWFAnim/>", framesXml(5));
    // A negative step takes the time to -0.2 s, yet the first frame stays up. The negative time is
    // kept, not reset, so the following 0.3 s ends at 0.1 s.
    anim->update(ZTime::fromSeconds(-0.2));
    EXPECT_EQ(anim->getCurrent(), 0u);
    EXPECT_EQ(shown(*anim), 0u);
    anim->update(ZTime::fromSeconds(0.3)); // 0.1 s in all: frame 3
    EXPECT_EQ(shown(*anim), 3u);
}

TEST(SWFAnim, EventsFireAtTheirFractionsAndOnceOnlyInTheFirstCycle)
{
    Probe probe({"at_start", "at_half", "at_end", "once_half"});
    std::unique_ptr<SWFAnim> anim = player(R"(<SWFAnim>
        <Event id="at_start"/>
        <Event id="at_half" percent="0.5">{"level":"5"}</Event>
        <Event id="at_end" percent="1"/>
        <Event id="once_half" percent="0.5" once="1"/>
        <Event percent="0.2"/>
      </SWFAnim>)",
                                           framesXml(10));
    // Five Event elements give four events, because the one without an id is dropped.
    ASSERT_EQ(anim->getEvents().size(), 4u);
    // The 0.01 s start keeps later times off the frame borders: after 4/30 s more the player is at
    // frame 4.3, clearly short of frame 5, where percent 0.5 of ten frames falls.
    anim->update(ZTime::fromSeconds(0.01));
    EXPECT_EQ(probe.fired, (std::vector<std::string>{"at_start"}));
    anim->update(ZTime::fromSeconds(4.0 / 30.0)); // frame 4
    EXPECT_EQ(probe.fired.size(), 1u);
    anim->update(ZTime::fromSeconds(1.0 / 30.0)); // frame 5
    EXPECT_EQ(probe.fired, (std::vector<std::string>{"at_start", "at_half", "once_half"}));
    EXPECT_EQ(probe.level, "5");
    probe.fired.clear();
    anim->update(ZTime::fromSeconds(5.0 / 30.0)); // wrapped to frame 0
    anim->update(ZTime::fromSeconds(5.0 / 30.0)); // frame 5 of the second cycle
    // at_start fires again after the wrap and once_half does not. at_end is in neither list:
    // percent 1 would be frame 10, which wraps to 0.
    EXPECT_EQ(probe.fired, (std::vector<std::string>{"at_start", "at_half"}));
}

TEST(SWFAnim, NodeMatricesGivePositionRotationAndScale)
{
    struct Case {
        const char* matrix;
        float x, y, degrees, sx, sy;
    };
    const float c30 = std::cos(3.14159265f / 6.0f), s30 = std::sin(3.14159265f / 6.0f);
    // A rotation by 30 degrees times 2, written as text. The string must outlive the loop, since
    // Case keeps only the pointer from c_str().
    const std::string scaled = std::to_string(2 * c30) + " " + std::to_string(2 * s30) + " " +
                               std::to_string(-2 * s30) + " " + std::to_string(2 * c30) + " 0 0";
    // The first two numbers give angle and scale: 0 and 1 point to 90 degrees with length 1.
    // Spaces, semicolons and commas all separate. Five numbers instead of six give the identity
    // placement, so even the 20 is not used.
    for (const Case& c : {Case{"0 1 -1 0 20 30", 20, 30, 90, 1, 1}, Case{scaled.c_str(), 0, 0, 30, 2, 2},
                          Case{"-1;0;0;-1;5;6", 5, 6, 180, 1, 1}, Case{"0,1,-1,0,20", 0, 0, 0, 1, 1},
                          Case{"1 0 0 1 0 0", 0, 0, 0, 1, 1},
                          // A piece that is not wholly a finite number leaves the whole matrix unused.
                          Case{"2 0 0 2 5x 6", 0, 0, 0, 1, 1}, Case{"2 0 0 2 nan 6", 0, 0, 0, 1, 1},
                          Case{"2 0 0 inf 5 6", 0, 0, 0, 1, 1}}) {
        SCOPED_TRACE(c.matrix);
        const SWFAnim::NodePlacement p =
            SWFAnim::placementFor(SWFAnim::parseMatrix(c.matrix, {"anim.xml", "Node matrix"}));
        EXPECT_NEAR(p.position.x, c.x, 1e-4f);
        EXPECT_NEAR(p.position.y, c.y, 1e-4f);
        EXPECT_NEAR(p.rotation.degrees(), c.degrees, 1e-3f);
        EXPECT_NEAR(p.scale.x, c.sx, 1e-4f);
        EXPECT_NEAR(p.scale.y, c.sy, 1e-4f);
    }
}

TEST(SWFAnim, NodesNestAndTakeTheirTint)
{
    std::unique_ptr<SWFAnim> anim = player("<SWFAnim/>", R"(<Anim><Frames><Frame id="only">
        <Node name="outer" color="80ff0000" matrix="1 0 0 1 4 5"><Node name="inner"/></Node>
      </Frame></Frames></Anim>)");
    ASSERT_EQ(anim->getFrames().size(), 1u);
    Widget* outer = anim->getFrames()[0]->findChild("outer");
    ASSERT_TRUE(outer);
    // The colour text is hexadecimal with alpha first: 80 is alpha and ff is red.
    EXPECT_EQ(outer->getColor(), 0x80ff0000u);
    EXPECT_EQ(outer->getPosition(), ofPoint(4, 5));
    EXPECT_TRUE(outer->findChild("inner"));
}

TEST(SWFAnim, WithoutFramesNothingPlays)
{
    std::unique_ptr<SWFAnim> anim = player("<SWFAnim ani=\"missing.xml\"/>", "<Anim/>");
    anim->update(ZTime::fromSeconds(1));
    EXPECT_TRUE(anim->getFrames().empty());
    EXPECT_EQ(anim->getCurrent(), 0u);
}

} // namespace

namespace {

TEST(SWFAnim, TheShippedExportHasTwentyFourTurnedScaledTintedFrames)
{
    TiXmlDocument document;
    ASSERT_TRUE(
        document.LoadFile(std::string(VY_RESOURCES_DIR) + "/aspect/1024x768/layouts/screens/swf/menu_export.xml"));
    SWFAnim anim("export");
    anim.loadAnimation("layouts/screens/main_menu.xml", document.RootElement());
    ASSERT_EQ(anim.getFrames().size(), 24u);
    EXPECT_FLOAT_EQ(anim.getFps(), 24.0f);
    Widget* body = anim.getFrames()[6]->findChild("body");
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->findChild("spark"));
    EXPECT_NEAR(body->getRotation().degrees(), 90.0f, 0.1f); // a quarter of the way round
    EXPECT_NE(body->getColor(), 0xffffffffu);
    // Half a second at 24 frames per second is frame 12.
    anim.update(ZTime::fromSeconds(0.5));
    EXPECT_EQ(anim.getCurrent(), 12u);
}

} // namespace
