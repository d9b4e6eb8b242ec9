#pragma once

#include "Spine/SkeletonData.h"

#include <string_view>
#include <vector>

namespace skel {

struct Bone {
    const BoneData* data = nullptr;
    Bone* parent = nullptr;
    // Local pose.
    float x = 0.0f, y = 0.0f, rotation = 0.0f, scaleX = 1.0f, scaleY = 1.0f;
    // World transform: a point (px, py) of the bone goes to (a px + b py + worldX, c px + d py + worldY).
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, worldX = 0.0f, worldY = 0.0f;

    void setToSetupPose();
};

struct Slot {
    const SlotData* data = nullptr;
    Bone* bone = nullptr;
    Color color;
    const Attachment* attachment = nullptr;

    void setToSetupPose(const SkeletonData& skeletonData, int index);
};

// A posable instance of skeleton data. The data must outlive it.
class Skeleton {
public:
    explicit Skeleton(const SkeletonData& data);

    // Process-wide: world transforms in screen coordinates, y growing downwards.
    static void setYDown(bool yDown);
    static bool isYDown();

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    void updateWorldTransform();
    void update(float dt) { time += dt; }

    // The slot's attachment by name; an empty name clears it. False for an unknown one.
    bool setAttachment(int slot, std::string_view name);

    // World corners of a region (8 floats, corners 0 to 3) or the world vertices of a mesh
    // (2 per vertex) into out; false for another kind.
    bool computeWorldVertices(const Slot& slot, std::vector<float>& out) const;

    const SkeletonData& data() const { return m_data; }
    std::vector<Bone>& bones() { return m_bones; }
    const std::vector<Bone>& bones() const { return m_bones; }
    std::vector<Slot>& slots() { return m_slots; }
    const std::vector<Slot>& slots() const { return m_slots; }
    // Slot indices in drawing order.
    std::vector<int> drawOrder;

    Color color;
    bool flipX = false;
    bool flipY = false;
    float time = 0.0f;

private:
    const SkeletonData& m_data;
    std::vector<Bone> m_bones;
    std::vector<Slot> m_slots;
};

} // namespace skel
