/*
 * Checks the skeleton from its JSON text to the posed vertices. A small chain is read against an
 * atlas, a skeleton is built from the data, and bones, slots and corners are compared with numbers
 * worked out by hand. Timelines are then applied at chosen times, with the curves also tested
 * alone. The rest feeds the reader broken or unusual texts: a bad one gives null as a whole, while
 * unknown keys are skipped. The y direction is a static setting shared by all skeletons, so the
 * fixture resets it around each test.
 */
#include "SpineTestData.h"
#include "support/TestPaths.h"

#include "Spine/Animation.h"
#include "Spine/Skeleton.h"

#include <vector>

namespace {

// Reads the chain anew for each test, so a test may change its data or pose without affecting the
// next.
class SkeletonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        skel::Skeleton::setYDown(false);
        atlas = spinetest::atlas();
        ASSERT_TRUE(atlas);
        data = skel::readSkeletonJson(spinetest::kChain, *atlas, "chain.json");
        ASSERT_TRUE(data);
    }
    // Runs even when a test stops at a failed ASSERT, so a y-down setting does not leak into later
    // tests.
    void TearDown() override { skel::Skeleton::setYDown(false); }

    // Declared before the data that was read against it, so it is destroyed after that data.
    std::unique_ptr<skel::Atlas> atlas;
    std::unique_ptr<skel::SkeletonData> data;
};

// A failed ASSERT leaves just this helper, not the calling test; it keeps the loop from reading
// past the end of the shorter list.
void expectPoints(const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4) << "at " << i;
}

TEST_F(SkeletonTest, ChainSetupPose)
{
    // The constructor already computes the world transforms, so the bones can be read without a
    // call to updateWorldTransform().
    skel::Skeleton skeleton(*data);
    const auto& bones = skeleton.bones();
    EXPECT_NEAR(bones[1].worldX, 10, 1e-5);
    EXPECT_NEAR(bones[2].worldX, 30, 1e-5);
    EXPECT_NEAR(bones[2].worldY, 0, 1e-5);
    // With b = -sin and c = sin of the world angle, -1 and 1 mean a turn of 90 degrees.
    EXPECT_NEAR(bones[2].b, -1, 1e-5);
    EXPECT_NEAR(bones[2].c, 1, 1e-5);
    EXPECT_EQ(skeleton.drawOrder, (std::vector<int>{0, 1, 2, 3}));
    // This slot starts empty; the "move" animation keys its attachment later.
    EXPECT_EQ(skeleton.slots()[2].attachment, nullptr);
    EXPECT_FLOAT_EQ(skeleton.slots()[1].color.a, 128 / 255.0f);
    EXPECT_EQ(data->slots[2].blend, skel::BlendMode::Additive);

    std::vector<float> corners;
    ASSERT_TRUE(skeleton.computeWorldVertices(skeleton.slots()[0], corners));
    // Corners are x, y pairs from bottom left through top left and top right to bottom right: a 4
    // by 2 picture centred on the bone at (10, 0).
    expectPoints(corners, {8, -1, 8, 1, 12, 1, 12, -1});
    ASSERT_TRUE(skeleton.computeWorldVertices(skeleton.slots()[1], corners));
    EXPECT_NEAR(corners[0], 38, 1e-4);
    EXPECT_NEAR(corners[1], -7, 1e-4);
}

TEST_F(SkeletonTest, YDownMirrorsTheRoot)
{
    // Set before the skeleton is built, because the constructor computes the world transforms with
    // it.
    skel::Skeleton::setYDown(true);
    skel::Skeleton skeleton(*data);
    std::vector<float> corners;
    ASSERT_TRUE(skeleton.computeWorldVertices(skeleton.slots()[0], corners));
    // Corner 1 is the top-left of the picture: above (smaller y) on a y-down screen.
    expectPoints(corners, {8, 1, 8, -1, 12, -1, 12, 1});
    EXPECT_NEAR(skeleton.bones()[2].c, -1, 1e-5);
    skeleton.flipY = true; // flipping cancels the mirror
    // Changing a flip flag does not move the bones by itself; the world transforms have to be
    // computed again before corners are read.
    skeleton.updateWorldTransform();
    ASSERT_TRUE(skeleton.computeWorldVertices(skeleton.slots()[0], corners));
    expectPoints(corners, {8, -1, 8, 1, 12, 1, 12, -1});
    skeleton.flipX = true;
    skeleton.updateWorldTransform();
    EXPECT_NEAR(skeleton.bones()[2].worldX, -30, 1e-5);
}

// A plain mesh follows its slot's bone, while a weighted one blends the positions given by several
// bones. Attachments are looked up per slot, so a name that belongs to another slot is refused.
TEST_F(SkeletonTest, PlainAndWeightedMeshes)
{
    skel::Skeleton skeleton(*data);
    std::vector<float> vertices;
    ASSERT_TRUE(skeleton.computeWorldVertices(skeleton.slots()[3], vertices));
    expectPoints(vertices, {0, 0, 2, 0, 0, 2});
    ASSERT_TRUE(skeleton.setAttachment(3, "weighted"));
    ASSERT_TRUE(skeleton.computeWorldVertices(skeleton.slots()[3], vertices));
    expectPoints(vertices, {10, 0, 20, 0, 30, 1});
    EXPECT_FALSE(skeleton.setAttachment(3, "box")); // another slot's attachment
    // Three indices, which is one triangle.
    EXPECT_EQ(data->findAttachment(3, "weighted")->triangles.size(), 3u);
}

// A curve maps the elapsed share of the time between two keys to the share of the change. For the
// Bezier 0.25, 0, 0.75, 1 at 0.25, x reaches 0.25 at a curve parameter of about 0.2725, where y =
// 3t² - 2t³ is about 0.182. Stepped stays at 0 right up to the next key.
TEST(Curve, SampleTimes)
{
    using Kind = skel::Curve::Kind;
    const struct {
        skel::Curve curve;
        float at;
        float expected;
    } cases[] = {
        {{Kind::Linear}, 0.25f, 0.25f},
        {{Kind::Linear}, 1.0f, 1.0f},
        {{Kind::Stepped}, 0.99f, 0.0f},
        {{Kind::Bezier, 0.25f, 0.0f, 0.75f, 1.0f}, 0.5f, 0.5f},
        {{Kind::Bezier, 0.25f, 0.0f, 0.75f, 1.0f}, 0.0f, 0.0f},
        {{Kind::Bezier, 0.25f, 0.0f, 0.75f, 1.0f}, 1.0f, 1.0f},
        // Ease-in: slow at first.
        {{Kind::Bezier, 0.5f, 0.0f, 1.0f, 1.0f}, 0.25f, 0.0754f},
        {{Kind::Bezier, 0.25f, 0.0f, 0.75f, 1.0f}, 0.25f, 0.1824f},
    };
    // The tolerance leaves room for a curve that is approximated and not solved exactly.
    for (const auto& c : cases)
        EXPECT_NEAR(c.curve.apply(c.at), c.expected, 2e-3) << "at " << c.at;
}

TEST_F(SkeletonTest, TimelinesAtSampleTimes)
{
    const skel::Animation* move = data->findAnimation("move");
    ASSERT_TRUE(move);
    EXPECT_FLOAT_EQ(move->duration, 1.0f);
    skel::Skeleton skeleton(*data);
    std::vector<skel::Event> events;
    // The two times are the previous and the current one, and events between them are collected.
    // Starting at -1 puts a key at time 0 inside the range.
    move->apply(skeleton, -1.0f, 0.4f, false, &events);
    EXPECT_NEAR(skeleton.bones()[1].x, 10 + 40, 1e-4);           // linear translate
    EXPECT_NEAR(skeleton.bones()[2].rotation, 90, 1e-4);         // stepped rotate holds
    // 0.3676 is what the curve 0.25, 0, 0.75, 1 gives at 0.4: the parameter is about 0.411, and
    // 3t² - 2t³ there is 0.3676.
    EXPECT_NEAR(skeleton.slots()[0].color.r, 1 - 0.3676f, 3e-3); // bezier colour
    EXPECT_NE(skeleton.slots()[0].attachment, nullptr);
    EXPECT_NE(skeleton.slots()[2].attachment, nullptr); // keyed attachment
    EXPECT_EQ(skeleton.drawOrder, (std::vector<int>{0, 1, 2, 3}));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].text, "thud");

    events.clear();
    // Starts where the last call ended, so "thud" at 0.25 is not collected again and "own" at 0.75
    // is.
    move->apply(skeleton, 0.4f, 0.8f, false, &events);
    EXPECT_EQ(skeleton.slots()[0].attachment, nullptr);
    // Slot 0 has moved two places back, and the other slots keep their order among themselves.
    EXPECT_EQ(skeleton.drawOrder, (std::vector<int>{1, 2, 0, 3}));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].text, "own");
    EXPECT_EQ(events[0].data->name, "plain");

    // Without looping, a time past the end holds the last keys. Keyed values are added to the
    // setup pose: 10 + 100 for x and 90 + 40 for the rotation.
    move->apply(skeleton, 0.8f, 5.0f, false, &events);
    EXPECT_NEAR(skeleton.bones()[1].x, 110, 1e-4);
    EXPECT_NEAR(skeleton.bones()[2].rotation, 130, 1e-4);

    const skel::Animation* still = data->findAnimation("still");
    // The event list may be null when the caller does not want events.
    still->apply(skeleton, -1.0f, 0.0f, true, nullptr);
    EXPECT_FLOAT_EQ(skeleton.bones()[1].scaleY, 3.0f);
    // Applying an animation leaves what it does not key as it was, so x would stay at 110 from
    // "move" without this reset.
    skeleton.setToSetupPose();
    EXPECT_FLOAT_EQ(skeleton.bones()[1].scaleY, 1.0f);
    EXPECT_FLOAT_EQ(skeleton.bones()[1].x, 10.0f);
}

TEST(SkeletonJson, BadFilesAreRefused)
{
    auto atlas = spinetest::atlas();
    // Left open after the slots, with a trailing comma: each row that uses it adds its own part
    // and the closing brace.
    const std::string slotBase = R"({"bones":[{"name":"root"},{"name":"b","parent":"root"}],
        "slots":[{"name":"s","bone":"b"}], )";
    // Each row breaks one rule. Parents must be listed before their children, and names must refer
    // to something already known. A mesh with three vertices allows the indices 0 to 2, so 3 is
    // refused. Weighted vertices are written as a bone count, then bone, x, y and weight for each
    // bone; bone 9 does not exist here, and the short list ends in the middle of its second
    // vertex.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"not JSON", "{bones:"},
        {"an array", "[1,2]"},
        {"no bones", R"({"slots":[]})"},
        {"unknown parent", R"({"bones":[{"name":"root"},{"name":"a","parent":"zz"}]})"},
        {"parent after child", R"({"bones":[{"name":"root"},{"name":"a","parent":"b"},{"name":"b","parent":"root"}]})"},
        {"second root", R"({"bones":[{"name":"root"},{"name":"a"}]})"},
        {"bone named twice", R"({"bones":[{"name":"root"},{"name":"root","parent":"root"}]})"},
        {"slot on unknown bone", R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"x"}]})"},
        {"unknown setup attachment",
         R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","attachment":"q"}]})"},
        {"region not in atlas", slotBase + R"("skin":{"s":{"q":{}}}})"},
        {"skin of unknown slot", slotBase + R"("skin":{"t":{"box":{}}}})"},
        {"mesh index outside",
         slotBase +
             R"("skin":{"s":{"box":{"type":"mesh","uvs":[0,0,1,0,0,1],"triangles":[0,1,3],"vertices":[0,0,1,0,0,1]}}}})"},
        {"mesh weights unknown bone",
         slotBase +
             R"("skin":{"s":{"box":{"type":"mesh","uvs":[0,0,1,0,0,1],"triangles":[0,1,2],"vertices":[1,9,0,0,1, 1,0,0,0,1, 1,0,0,0,1]}}}})"},
        {"mesh weights short",
         slotBase +
             R"("skin":{"s":{"box":{"type":"mesh","uvs":[0,0,1,0,0,1],"triangles":[0,1,2],"vertices":[1,0,0,0,1, 1,0,0,0]}}}})"},
        {"unknown attachment type", slotBase + R"("skin":{"s":{"box":{"type":"clip"}}}})"},
        {"bad colour", R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","color":"fff"}]})"},
        {"bad blend", R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","blend":"screen"}]})"},
        {"text as number", R"({"bones":[{"name":"root","x":"7"}]})"},
        {"timeline of unknown bone", R"({"bones":[{"name":"root"}],"animations":{"a":{"bones":{"q":{"rotate":[]}}}}})"},
        {"timeline of unknown slot", R"({"bones":[{"name":"root"}],"animations":{"a":{"slots":{"q":{"color":[]}}}}})"},
        {"unknown event keyed", R"({"bones":[{"name":"root"}],"animations":{"a":{"events":[{"time":0,"name":"e"}]}}})"},
        {"keys going back",
         R"({"bones":[{"name":"root"}],"animations":{"a":{"bones":{"root":{"rotate":[{"time":1},{"time":0.5}]}}}}})"},
        {"unknown keyed attachment",
         slotBase + R"("skin":{"s":{"box":{}}},"animations":{"a":{"slots":{"s":{"attachment":[{"name":"tip"}]}}}}})"},
        {"unknown curve",
         R"({"bones":[{"name":"root"}],"animations":{"a":{"bones":{"root":{"rotate":[{"curve":"wobbly"}]}}}}})"},
        {"draw order offset out of range",
         slotBase + R"("animations":{"a":{"drawOrder":[{"offsets":[{"slot":"s","offset":3}]}]}}})"},
        {"draw order unknown slot",
         slotBase + R"("animations":{"a":{"drawOrder":[{"offsets":[{"slot":"zz","offset":0}]}]}}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(skel::readSkeletonJson(c.text, *atlas, "bad.json"), nullptr);
    }
}

// Numbers cast to int unchecked: 1e30 and 3e9 are undefined as int.
TEST(SkeletonJson, WholeNumbersOutsideTheIntRangeAreRefused)
{
    auto atlas = spinetest::atlas();
    for (const char* name :
         {"event_int_1e30.json", "event_key_int_3e9.json", "event_int_half.json", "draw_order_offset_3e9.json"}) {
        SCOPED_TRACE(name);
        const std::string text = testsupport::readFileBytes(testsupport::dataDir() / "spine" / name);
        // An empty text would be refused as well, so a missing data file would let the test pass
        // for the wrong reason.
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(skel::readSkeletonJson(text, *atlas, name), nullptr);
    }
    // Both ends of the range must still be read: -2147483648 is the smallest int, and 2147483520
    // is the largest float below 2147483648.
    auto fits = skel::readSkeletonJson(
        R"({"bones":[{"name":"root"}],"events":{"hit":{"int":-2147483648},"top":{"int":2147483520}}})", *atlas,
        "fits.json");
    ASSERT_TRUE(fits);
    // Written as a difference because 2147483648 by itself does not fit an int literal.
    EXPECT_EQ(fits->events[0].intValue, -2147483647 - 1);
    EXPECT_EQ(fits->events[1].intValue, 2147483520);
}

// The look-ups go through an index; the first of equal names wins, as a scan finds it.
TEST(SkeletonJson, NamesAreFoundThroughTheIndex)
{
    auto atlas = spinetest::atlas();
    auto data = skel::readSkeletonJson(spinetest::kChain, *atlas, "chain.json");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->findBone("lower"), 2);
    EXPECT_EQ(data->findSlot("glow"), 2);
    EXPECT_EQ(data->findEvent("plain"), 1);
    EXPECT_EQ(data->findBone("nobody"), -1);
    ASSERT_TRUE(data->findAnimation("still"));
    EXPECT_EQ(data->findAnimation("still")->name, "still");
    // Added after the read: taken up by the next look-up.
    data->bones.push_back(skel::BoneData{});
    data->bones.back().name = "late";
    EXPECT_EQ(data->findBone("late"), 3);
    // The look-up of "late" has already refreshed the index, so this tests a second refresh. The
    // new bone has index 4, yet "root" must still give 0.
    data->bones.push_back(skel::BoneData{});
    data->bones.back().name = "root";
    EXPECT_EQ(data->findBone("root"), 0);
}

// An unknown key is skipped wherever it stands, even as a timeline; the animation that held just
// that timeline still exists. An unknown value for a known key, such as a blend or a curve, is
// refused instead.
TEST(SkeletonJson, UnknownKeysAreSkipped)
{
    auto atlas = spinetest::atlas();
    auto data = skel::readSkeletonJson(R"({"hash":"x","bones":[{"name":"root","inherit":"all"}],
        "animations":{"a":{"bones":{"root":{"shear":[{"time":0}]}}}}})",
                                       *atlas, "extra.json");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->bones.size(), 1u);
    EXPECT_TRUE(data->findAnimation("a"));
}

} // namespace
