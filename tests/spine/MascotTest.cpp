/*
 * Loads the real mascot content and plays it, once for each image set. The same skeleton text is
 * read against each atlas, then a jump with a queued idle is stepped through to see the landing
 * event and the hand-over.
 */
#include "Spine/AnimationState.h"
#include "Spine/Atlas.h"
#include "Spine/Skeleton.h"
#include "Spine/SkeletonJson.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Our mascot as tools/make_mascot.py writes it: readable with the atlas of each image set.
TEST(Mascot, ContentLoadsAndPlays)
{
    const std::string json = testsupport::readFileBytes(testsupport::resourcesDir() / "mascot" / "mascot.json");
    for (const char* set : {"1024x768", "512x384"}) {
        SCOPED_TRACE(set);
        const auto atlasPath = testsupport::resourcesDir() / "resolution" / set / "mascot" / "mascot.atlas";
        auto atlas = skel::Atlas::read(testsupport::readFileBytes(atlasPath), atlasPath.string());
        ASSERT_TRUE(atlas);
        auto data = skel::readSkeletonJson(json, *atlas, "mascot.json");
        ASSERT_TRUE(data);
        for (const char* name : {"idle", "wave", "jump"})
            EXPECT_TRUE(data->findAnimation(name)) << name;
        // An unknown name gives -1, so this is checked before it is used as an index.
        const int glow = data->findSlot("glow");
        ASSERT_GE(glow, 0);
        EXPECT_EQ(data->slots[glow].blend, skel::BlendMode::Additive);
        const skel::Attachment* body = data->findAttachment(data->findSlot("body"), "body");
        ASSERT_TRUE(body);
        EXPECT_EQ(body->type, skel::AttachmentType::Mesh);
        EXPECT_TRUE(body->weighted());

        skel::Skeleton skeleton(*data);
        skel::AnimationState state(*data);
        std::vector<std::string> texts;
        state.setListener([&](skel::EventType type, const skel::TrackEntry&, const skel::Event* event) {
            if (type == skel::EventType::Event)
                texts.push_back(event->data->name + ":" + event->text);
        });
        state.setAnimation(0, "jump", false);
        // A delay of 0 lets idle begin when the jump ends. The loop below covers 60 / 30 = 2
        // seconds, so the jump has to be shorter than that for idle to be current.
        state.addAnimation(0, "idle", true, 0.0f);
        for (int i = 0; i < 60; ++i) {
            state.update(1.0f / 30.0f);
            state.apply(skeleton);
        }
        // Exactly one entry: the event is neither lost at the hand-over nor fired again while idle
        // loops.
        EXPECT_EQ(texts, (std::vector<std::string>{"mascot_landed:thump"}));
        EXPECT_EQ(state.current()->animation->name, "idle");
    }
}

} // namespace
