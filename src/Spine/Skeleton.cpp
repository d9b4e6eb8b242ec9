/*
 * Holds the current pose of a skeleton and turns it into world coordinates. The constructor links
 * bones and slots to the shared data and takes the setup pose; callers then change local values,
 * updateWorldTransform() derives the world matrices from them, and computeWorldVertices() carries
 * attachments through those matrices. After a change of pose updateWorldTransform() has to run
 * before vertices are computed, or they follow the old pose. The name look-ups of the skeleton
 * data live here too.
 */
#include "Spine/Skeleton.h"

#include "Spine/Animation.h"

#include <atomic>
#include <cmath>
#include <numbers>

namespace skel {

namespace {

std::atomic<bool> g_yDown{false};

constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;

} // namespace

// Defined here because the header only forward-declares Animation, and destroying the list of
// unique_ptr needs the complete type.
SkeletonData::SkeletonData() = default;
SkeletonData::~SkeletonData() = default;

namespace {

template <typename List, typename NameOf>
int lookUp(SkeletonData::NameIndex& index, const List& list, std::string_view name, NameOf nameOf)
{
    // Takes up only what was added since the last call: with 3 of 5 names indexed, it adds
    // positions 3 and 4. emplace leaves an existing name alone, which is how the first of equal
    // names wins. Renaming an indexed item would go unnoticed.
    for (; index.indexed < list.size(); ++index.indexed)
        index.positions.emplace(nameOf(list[index.indexed]), static_cast<int>(index.indexed));
    const auto it = index.positions.find(name);
    return it == index.positions.end() ? -1 : it->second;
}

} // namespace

int SkeletonData::findBone(std::string_view name) const
{
    return lookUp(m_boneIndex, bones, name, [](const BoneData& bone) -> const std::string& { return bone.name; });
}

int SkeletonData::findSlot(std::string_view name) const
{
    return lookUp(m_slotIndex, slots, name, [](const SlotData& slot) -> const std::string& { return slot.name; });
}

int SkeletonData::findEvent(std::string_view name) const
{
    return lookUp(m_eventIndex, events, name, [](const EventData& event) -> const std::string& { return event.name; });
}

const Animation* SkeletonData::findAnimation(std::string_view name) const
{
    const int at =
        lookUp(m_animationIndex, animations, name,
               [](const std::unique_ptr<Animation>& animation) -> const std::string& { return animation->name; });
    return at < 0 ? nullptr : animations[static_cast<std::size_t>(at)].get();
}

// The name passed does not matter and the results are dropped: each look-up brings its index up to
// date before it searches.
void SkeletonData::indexNames() const
{
    (void)findBone({});
    (void)findSlot({});
    (void)findEvent({});
    (void)findAnimation({});
}

const Attachment* SkeletonData::findAttachment(int slot, std::string_view name) const
{
    if (slot < 0 || slot >= static_cast<int>(attachments.size()))
        return nullptr;
    auto it = attachments[slot].find(name);
    return it == attachments[slot].end() ? nullptr : &it->second;
}

void Bone::setToSetupPose()
{
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
}

void Slot::setToSetupPose(const SkeletonData& skeletonData, int index)
{
    color = data->color;
    attachment = data->attachment.empty() ? nullptr : skeletonData.findAttachment(index, data->attachment);
}

void Skeleton::setYDown(bool yDown)
{
    g_yDown = yDown;
}

bool Skeleton::isYDown()
{
    return g_yDown;
}

Skeleton::Skeleton(const SkeletonData& data) : m_data(data)
{
    // Sized once, before addresses are taken: parent and slot bone pointers refer into this
    // vector, and growing it later would leave them dangling.
    m_bones.resize(data.bones.size());
    for (std::size_t i = 0; i < m_bones.size(); ++i) {
        m_bones[i].data = &data.bones[i];
        // The reader guarantees that a parent comes before its children.
        if (data.bones[i].parent >= 0)
            m_bones[i].parent = &m_bones[data.bones[i].parent];
    }
    m_slots.resize(data.slots.size());
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        m_slots[i].data = &data.slots[i];
        m_slots[i].bone = &m_bones[data.slots[i].bone];
    }
    setToSetupPose();
    updateWorldTransform();
}

void Skeleton::setToSetupPose()
{
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose()
{
    for (Bone& bone : m_bones)
        bone.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose()
{
    drawOrder.resize(m_slots.size());
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        m_slots[i].setToSetupPose(m_data, static_cast<int>(i));
        drawOrder[i] = static_cast<int>(i);
    }
}

void Skeleton::updateWorldTransform()
{
    // Read once, so that all roots of this pass get the same orientation even if another thread
    // changes the flag meanwhile.
    const bool yDown = g_yDown;
    for (Bone& bone : m_bones) {
        const float radians = bone.rotation * kRadians;
        const float cosine = std::cos(radians);
        const float sine = std::sin(radians);
        // The local matrix scales first, then rotates. With a rotation of 90 degrees and scales 2
        // and 1 it is about (0, -1; 2, 0), so the point (1, 0) goes to (0, 2).
        const float la = cosine * bone.scaleX;
        const float lb = -sine * bone.scaleY;
        const float lc = sine * bone.scaleX;
        const float ld = cosine * bone.scaleY;
        if (const Bone* parent = bone.parent) {
            // Parent matrix times local matrix. The parent comes earlier in the list, so its
            // values are already those of this pass, and they include the root's mirroring;
            // children must not mirror again.
            bone.a = parent->a * la + parent->b * lc;
            bone.b = parent->a * lb + parent->b * ld;
            bone.c = parent->c * la + parent->d * lc;
            bone.d = parent->c * lb + parent->d * ld;
            bone.worldX = parent->a * bone.x + parent->b * bone.y + parent->worldX;
            bone.worldY = parent->c * bone.x + parent->d * bone.y + parent->worldY;
            continue;
        }
        bone.a = la;
        bone.b = lb;
        bone.c = lc;
        bone.d = ld;
        bone.worldX = bone.x;
        bone.worldY = bone.y;
        if (flipX) {
            bone.a = -bone.a;
            bone.b = -bone.b;
            bone.worldX = -bone.worldX;
        }
        // Screen coordinates grow downwards: mirror y at the root, as a flip does.
        if (flipY != yDown) {
            // Two mirrorings cancel out: with y down and flipY both set, nothing changes here.
            // With y down alone, a root at y 10 gets worldY -10.
            bone.c = -bone.c;
            bone.d = -bone.d;
            bone.worldY = -bone.worldY;
        }
    }
}

bool Skeleton::setAttachment(int slot, std::string_view name)
{
    if (slot < 0 || slot >= static_cast<int>(m_slots.size()))
        return false;
    if (name.empty()) {
        m_slots[slot].attachment = nullptr;
        return true;
    }
    // Looked up before the slot is touched, so an unknown name leaves the current attachment in
    // place.
    const Attachment* attachment = m_data.findAttachment(slot, name);
    if (!attachment)
        return false;
    m_slots[slot].attachment = attachment;
    return true;
}

bool Skeleton::computeWorldVertices(const Slot& slot, std::vector<float>& out) const
{
    const Attachment* attachment = slot.attachment;
    if (!attachment)
        return false;
    const Bone& bone = *slot.bone;
    if (attachment->type == AttachmentType::Region) {
        const float halfW = attachment->width * 0.5f * attachment->scaleX;
        const float halfH = attachment->height * 0.5f * attachment->scaleY;
        const float radians = attachment->rotation * kRadians;
        const float cosine = std::cos(radians);
        const float sine = std::sin(radians);
        // Corners 0..3: bottom-left, top-left, top-right, bottom-right in the bone's y-up space.
        const float corners[8] = {-halfW, -halfH, -halfW, halfH, halfW, halfH, halfW, -halfH};
        out.resize(8);
        for (int i = 0; i < 4; ++i) {
            // The corner, already scaled about the attachment's centre, is rotated and then moved
            // by its offset, all in the bone's space. Rotated by 90 degrees with no offset, (-5,
            // -2) becomes (2, -5). The bone's matrix comes last.
            const float lx = corners[2 * i] * cosine - corners[2 * i + 1] * sine + attachment->x;
            const float ly = corners[2 * i] * sine + corners[2 * i + 1] * cosine + attachment->y;
            out[2 * i] = bone.a * lx + bone.b * ly + bone.worldX;
            out[2 * i + 1] = bone.c * lx + bone.d * ly + bone.worldY;
        }
        return true;
    }
    out.resize(static_cast<std::size_t>(attachment->vertexCount) * 2);
    if (!attachment->weighted()) {
        for (int i = 0; i < attachment->vertexCount; ++i) {
            const float lx = attachment->vertices[2 * i];
            const float ly = attachment->vertices[2 * i + 1];
            out[2 * i] = bone.a * lx + bone.b * ly + bone.worldX;
            out[2 * i + 1] = bone.c * lx + bone.d * ly + bone.worldY;
        }
        return true;
    }
    // Weighted: bones holds per vertex a count then that many bone indices; vertices holds
    // x, y, weight per influence.
    std::size_t b = 0;
    // Both cursors run on across vertices, since the number of influences varies. With bones {1,
    // 4, 2, 4, 7} the first vertex follows bone 4 and reads 3 floats, and the second follows bones
    // 4 and 7 and reads the next 6.
    std::size_t v = 0;
    for (int i = 0; i < attachment->vertexCount; ++i) {
        float wx = 0.0f;
        float wy = 0.0f;
        const int count = attachment->bones[b++];
        for (int k = 0; k < count; ++k, v += 3) {
            const Bone& influence = m_bones[attachment->bones[b++]];
            const float lx = attachment->vertices[v];
            const float ly = attachment->vertices[v + 1];
            const float weight = attachment->vertices[v + 2];
            // Each influence has its own x and y in that bone's space, and the slot's own bone
            // plays no part. Weights are not normalised, so they must add up to 1: world x values
            // 10 and 20 weighted 0.25 and 0.75 give 17.5.
            wx += (influence.a * lx + influence.b * ly + influence.worldX) * weight;
            wy += (influence.c * lx + influence.d * ly + influence.worldY) * weight;
        }
        out[2 * i] = wx;
        out[2 * i + 1] = wy;
    }
    return true;
}

} // namespace skel
