// Arbitrary bytes as a JSON skeleton over a fixed atlas: the reader refuses or reads them,
// never crashes. A read skeleton is posed in its setup pose and through every animation,
// looped and queued, with its world vertices computed for every slot.
#include "Spine/AnimationState.h"
#include "Spine/Atlas.h"
#include "Spine/Skeleton.h"
#include "Spine/SkeletonJson.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char* kAtlas = "page mascot.png 256 256\nregion arm 92 162 56 22\nregion body 162 0 80 100\n"
                     "region glow 0 0 160 160\nregion head 0 162 90 80\n";

void poseAll(skel::Skeleton& skeleton, std::vector<float>& world)
{
    skeleton.updateWorldTransform();
    for (int index : skeleton.drawOrder) {
        if (index < 0 || index >= static_cast<int>(skeleton.slots().size()))
            std::abort();
        skeleton.computeWorldVertices(skeleton.slots()[index], world);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto atlas = skel::Atlas::read(kAtlas, "fuzz.atlas");
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto skeletonData = skel::readSkeletonJson(text, *atlas, "fuzz.json");
    if (!skeletonData)
        return 0;
    skel::Skeleton::setYDown(size % 2 == 0);
    skel::Skeleton skeleton(*skeletonData);
    skel::AnimationState state(*skeletonData);
    int events = 0;
    state.setListener([&](skel::EventType type, const skel::TrackEntry&, const skel::Event*) {
        events += type == skel::EventType::Event ? 1 : 0;
    });
    std::vector<float> world;
    poseAll(skeleton, world);
    for (const auto& animation : skeletonData->animations) {
        state.setAnimation(0, animation->name, true);
        state.addAnimation(0, animation->name, false, 0.0f);
        for (int i = 0; i < 6; ++i) {
            state.update(0.37f);
            state.apply(skeleton);
            poseAll(skeleton, world);
        }
        skeleton.flipX = !skeleton.flipX;
        skeleton.setToSetupPose();
    }
    state.clearTrack(0);
    return 0;
}
