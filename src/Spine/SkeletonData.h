#pragma once

#include "Spine/Atlas.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace skel {

class Animation;

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
};

enum class BlendMode { Normal = 0, Additive = 1 };

struct BoneData {
    std::string name;
    int parent = -1; // index of an earlier bone, -1 for a root
    float length = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f; // degrees
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

struct SlotData {
    std::string name;
    int bone = 0;
    Color color;
    std::string attachment; // setup attachment name, empty for none
    BlendMode blend = BlendMode::Normal;
};

enum class AttachmentType { Region, Mesh };

struct Attachment {
    AttachmentType type = AttachmentType::Region;
    std::string name;
    const AtlasRegion* region = nullptr; // owned by the atlas
    Color color;
    // Region: placement in the bone's space.
    float x = 0.0f, y = 0.0f, rotation = 0.0f, scaleX = 1.0f, scaleY = 1.0f, width = 0.0f, height = 0.0f;
    // Mesh: uvs over the region (0..1), triangles as vertex indices, and either plain
    // vertices (x, y in the slot bone's space) or weighted ones: per vertex a bone count,
    // then per bone its index, x, y and weight (bones / weights kept flat).
    std::vector<float> uvs;
    std::vector<unsigned short> triangles;
    std::vector<float> vertices;
    std::vector<int> bones;
    int vertexCount = 0;
    bool weighted() const { return !bones.empty(); }
};

struct EventData {
    std::string name;
    std::string text; // the text value given in the skeleton, empty when none
    int intValue = 0;
    float floatValue = 0.0f;
};

class SkeletonData {
public:
    SkeletonData();
    ~SkeletonData();
    SkeletonData(const SkeletonData&) = delete;
    SkeletonData& operator=(const SkeletonData&) = delete;

    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    // Attachments per slot index, by name (one skin).
    std::vector<std::map<std::string, Attachment, std::less<>>> attachments;
    std::vector<EventData> events;
    std::vector<std::unique_ptr<Animation>> animations;
    // The most triangle corners any one attachment needs (a quad is 6).
    int maxAttachmentVertices = 6;

    // By name through an index, so that a large file is not searched name by name. The
    // lists only grow; the index takes up what was added since the last look-up, and the
    // first of equal names wins, as a scan would find it.
    int findBone(std::string_view name) const;
    int findSlot(std::string_view name) const;
    int findEvent(std::string_view name) const;
    const Animation* findAnimation(std::string_view name) const;
    const Attachment* findAttachment(int slot, std::string_view name) const;
    // Brings every index up to date; the reader calls it last, so that look-ups of a read
    // skeleton change nothing (it may be shared between threads).
    void indexNames() const;

    struct NameIndex {
        std::map<std::string, int, std::less<>> positions;
        std::size_t indexed = 0;
    };

private:
    mutable NameIndex m_boneIndex;
    mutable NameIndex m_slotIndex;
    mutable NameIndex m_eventIndex;
    mutable NameIndex m_animationIndex;
};

} // namespace skel
