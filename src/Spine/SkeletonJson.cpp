/*
 * Turns the text of a JSON skeleton into a SkeletonData by walking the document once in dependency
 * order: bones, slots, skin, events, then animations. Each stage resolves names to indices in the
 * lists filled by earlier stages, so the stages cannot be swapped. All of them write into m_data
 * and share the flag m_ok, which the first failure clears and nothing sets again. Loops test that
 * flag and stop, and read then gives null instead of a half-filled skeleton. Unknown keys only
 * produce a warning and leave the flag alone.
 */
#include "Spine/SkeletonJson.h"

#include "Spine/Animation.h"
#include "core/json/Json.h"
#include "core/text/OfUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace skel {

namespace {

// Bounds that keep a hostile file from asking for unbounded work.
constexpr int kMaxBones = 1024;
constexpr int kMaxSlots = 1024;
constexpr int kMaxMeshVertices = 4096;
constexpr int kMaxWeightsPerVertex = 8;

// Serves a single read: m_ok is never reset, so a second text needs a new Reader. The small value
// readers return a usable fallback when they fail, which lets callers read several fields in a row
// and test m_ok once afterwards.
class Reader {
public:
    Reader(const Atlas& atlas, const std::string& path) : m_atlas(atlas), m_path(path) { }

    std::unique_ptr<SkeletonData> read(std::string_view text);

private:
    // Logs only the first failure, because later ones may merely follow from it. It returns false
    // so that a bool method can end with "return fail(...)".
    bool fail(const std::string& why)
    {
        if (m_ok)
            ofLog(OF_ERROR, "%s: %s; the skeleton is refused", m_path.c_str(), why.c_str());
        m_ok = false;
        return false;
    }
    // Compares the children of object with the known names. A value that is not an object is
    // passed over here; rejecting it is left to the method that reads it.
    void checkKeys(JsonRef object, const std::string& where, std::initializer_list<std::string_view> known)
    {
        if (!object.isObject())
            return;
        for (JsonRef child = object.firstChild(); !child.isNull(); child.next()) {
            if (std::find(known.begin(), known.end(), child.name()) == known.end())
                warnUnknownKeyOnce(m_path + " " + where, std::string(child.name()));
        }
    }
    // A missing key gives the fallback silently; a wrong type or an infinite or NaN value fails
    // the whole read and gives the fallback too. Callers can therefore compare and round the
    // result without testing for NaN.
    float number(JsonRef object, std::string_view key, float fallback)
    {
        JsonRef value = object.get(key);
        if (value.isNull())
            return fallback;
        if (value.type() != JsonType::Integer && value.type() != JsonType::Float) {
            fail("'" + std::string(key) + "' is not a number");
            return fallback;
        }
        const float result = value.asFloat();
        if (!std::isfinite(result)) {
            fail("'" + std::string(key) + "' is not finite");
            return fallback;
        }
        return result;
    }
    // A whole number in the int range: 1e30 or 3e9 cast to int is undefined.
    int wholeNumber(JsonRef object, std::string_view key, int fallback)
    {
        // The value passes through float, so 3 and 3.0 are both accepted while 3.5 fails the floor
        // test below.
        const float value = number(object, key, static_cast<float>(fallback));
        // After any failure, even an earlier one, the value is not worth checking.
        if (!m_ok)
            return fallback;
        // Floats at and above 2^31 do not fit; -2^31 does.
        if (value != std::floor(value) || value < -2147483648.0f || value >= 2147483648.0f) {
            fail("'" + std::string(key) + "' is not a whole number in the int range");
            return fallback;
        }
        return static_cast<int>(value);
    }
    // A JSON null counts as a missing key here, so a file can write null where it wants no name.
    // An empty string that is present is returned as it is and does not bring in the fallback.
    std::string text(JsonRef object, std::string_view key, const std::string& fallback = {})
    {
        JsonRef value = object.get(key);
        if (value.isNull() || value.isNullValue())
            return fallback;
        if (value.type() != JsonType::String) {
            fail("'" + std::string(key) + "' is not a text");
            return fallback;
        }
        return value.toString("");
    }
    // A missing or empty text leaves Color at its default. Otherwise the red byte is the highest:
    // "ff8000ff" gives r = 255/255 = 1, g = 128/255 = about 0.5, b = 0 and a = 1.
    Color color(JsonRef object, std::string_view key)
    {
        Color result;
        const std::string hex = text(object, key);
        if (hex.empty())
            return result;
        std::uint32_t packed = 0;
        auto parsed = std::from_chars(hex.data(), hex.data() + hex.size(), packed, 16);
        // from_chars stops at the first character that is not a hex digit and still reports
        // success, so the end pointer must be compared as well: "ff80zz00" stops after four
        // digits. The length test refuses short forms such as "fff", and eight digits always fit
        // 32 bits.
        if (hex.size() != 8 || parsed.ec != std::errc() || parsed.ptr != hex.data() + hex.size()) {
            fail("colour '" + hex + "' is not rrggbbaa");
            return result;
        }
        result.r = ((packed >> 24) & 0xffu) / 255.0f;
        result.g = ((packed >> 16) & 0xffu) / 255.0f;
        result.b = ((packed >> 8) & 0xffu) / 255.0f;
        result.a = (packed & 0xffu) / 255.0f;
        return result;
    }
    // A key without a curve, or with "linear", keeps the default Curve; only "stepped" and the
    // four-number form change its kind.
    Curve curve(JsonRef key)
    {
        Curve result;
        JsonRef value = key.get("curve");
        if (value.isNull())
            return result;
        if (value.type() == JsonType::String) {
            const std::string name = value.toString("");
            if (name == "stepped")
                result.kind = Curve::Kind::Stepped;
            else if (name != "linear")
                fail("unknown curve '" + name + "'");
            return result;
        }
        if (!value.isArray() || value.size() != 4) {
            fail("a curve is \"linear\", \"stepped\" or four numbers");
            return result;
        }
        result.kind = Curve::Kind::Bezier;
        // The x values of the control points run along time. Keeping them in 0..1 makes the
        // curve's time rise steadily from one key to the next, so each moment has one value. The y
        // values stay unclamped, which lets a curve overshoot its end values.
        result.cx1 = std::clamp(value.at(0).asFloat(), 0.0f, 1.0f);
        result.cy1 = value.at(1).asFloat();
        result.cx2 = std::clamp(value.at(2).asFloat(), 0.0f, 1.0f);
        result.cy2 = value.at(3).asFloat();
        return result;
    }
    // The caller starts previous at 0 for each timeline and stores the result back into it. Equal
    // times pass, so two keys may share a moment. A missing time counts as 0 and is therefore
    // accepted only while previous is still 0.
    float keyTime(JsonRef key, float previous)
    {
        const float time = number(key, "time", 0.0f);
        if (time < 0.0f || time < previous)
            fail("key times must not decrease or be negative");
        return time;
    }

    void readBones(JsonRef bones);
    void readSlots(JsonRef slots);
    void readSkin(JsonRef skin);
    bool readAttachment(int slot, const std::string& name, JsonRef value, Attachment& out);
    void readEvents(JsonRef events);
    void readAnimation(const std::string& name, JsonRef value);
    void readFloats(JsonRef array, std::vector<float>& out, const std::string& what);

    // Held by reference, so the atlas must outlive the Reader.
    const Atlas& m_atlas;
    std::string m_path;
    // Null until read has accepted the text as a JSON object; the read methods below use it
    // without a test.
    std::unique_ptr<SkeletonData> m_data;
    bool m_ok = true;
};

std::unique_ptr<SkeletonData> Reader::read(std::string_view input)
{
    Json json(input);
    if (json.hasError() || !json.root().isObject()) {
        fail(std::string("the text is not a JSON object (") + json.errorMessage() + ")");
        return nullptr;
    }
    // From here on the other read methods may run, since they all write into this object.
    m_data = std::make_unique<SkeletonData>();
    JsonRef root = json.root();
    checkKeys(root, "", {"bones", "slots", "skin", "events", "animations"});
    readBones(root.get("bones"));
    if (m_ok)
        readSlots(root.get("slots"));
    if (m_ok)
        readSkin(root.get("skin"));
    // Setup attachments of slots name attachments of their own slot.
    for (std::size_t i = 0; m_ok && i < m_data->slots.size(); ++i) {
        const std::string& attachment = m_data->slots[i].attachment;
        if (!attachment.empty() && !m_data->findAttachment(static_cast<int>(i), attachment))
            fail("slot '" + m_data->slots[i].name + "' names the unknown attachment '" + attachment + "'");
    }
    if (m_ok)
        readEvents(root.get("events"));
    JsonRef animations = root.get("animations");
    if (m_ok && !animations.isNull() && !animations.isObject())
        fail("'animations' is not an object");
    for (JsonRef animation = animations.firstChild(); m_ok && !animation.isNull(); animation.next())
        readAnimation(std::string(animation.name()), animation);
    // The partly filled m_data is dropped together with the Reader.
    if (!m_ok)
        return nullptr;
    // Runs last, when the lists have their final content.
    m_data->indexNames();
    // m_data is a member, not a local variable, so it is not moved implicitly, and a unique_ptr
    // cannot be copied.
    return std::move(m_data);
}

// Fills the bone list so that a parent always stands before its children. A name is looked up only
// among the bones already added, so a bone cannot be its own parent and cycles cannot arise. With
// "root" followed by "arm" under "root", arm gets index 1 and parent 0. Unlike the other sections,
// bones are required.
void Reader::readBones(JsonRef bones)
{
    if (!bones.isArray() || bones.size() == 0) {
        fail("'bones' is missing or empty");
        return;
    }
    if (bones.size() > kMaxBones) {
        fail("more than " + std::to_string(kMaxBones) + " bones");
        return;
    }
    for (JsonRef value = bones.firstChild(); m_ok && !value.isNull(); value.next()) {
        checkKeys(value, "bone", {"name", "parent", "length", "x", "y", "rotation", "scaleX", "scaleY"});
        BoneData bone;
        bone.name = text(value, "name");
        if (bone.name.empty() || m_data->findBone(bone.name) >= 0) {
            fail("a bone without a name or named twice: '" + bone.name + "'");
            return;
        }
        const std::string parent = text(value, "parent");
        // The first bone cannot name a parent, because the list is still empty and the lookup
        // fails. Later bones must name one. Bone 0 is thus the single root and keeps the default
        // parent of BoneData.
        if (!parent.empty()) {
            bone.parent = m_data->findBone(parent);
            if (bone.parent < 0) {
                fail("bone '" + bone.name + "' names the unknown (or later) parent '" + parent + "'");
                return;
            }
        } else if (!m_data->bones.empty()) {
            fail("bone '" + bone.name + "' has no parent; only the first bone is the root");
            return;
        }
        bone.length = number(value, "length", 0.0f);
        bone.x = number(value, "x", 0.0f);
        bone.y = number(value, "y", 0.0f);
        bone.rotation = number(value, "rotation", 0.0f);
        // A scale left out is 1, which changes nothing; 0 would collapse the bone.
        bone.scaleX = number(value, "scaleX", 1.0f);
        bone.scaleY = number(value, "scaleY", 1.0f);
        m_data->bones.push_back(std::move(bone));
    }
}

// A skeleton without slots is valid, and then both the slot list and the attachment list stay
// empty.
void Reader::readSlots(JsonRef slots)
{
    if (slots.isNull())
        return;
    if (!slots.isArray() || slots.size() > kMaxSlots) {
        fail("'slots' is not an array of at most " + std::to_string(kMaxSlots) + " slots");
        return;
    }
    for (JsonRef value = slots.firstChild(); m_ok && !value.isNull(); value.next()) {
        checkKeys(value, "slot", {"name", "bone", "color", "attachment", "blend"});
        SlotData slot;
        slot.name = text(value, "name");
        if (slot.name.empty() || m_data->findSlot(slot.name) >= 0) {
            fail("a slot without a name or named twice: '" + slot.name + "'");
            return;
        }
        const std::string bone = text(value, "bone");
        slot.bone = m_data->findBone(bone);
        if (slot.bone < 0) {
            fail("slot '" + slot.name + "' names the unknown bone '" + bone + "'");
            return;
        }
        slot.color = color(value, "color");
        // Only stored here; read checks it once the skin is known.
        slot.attachment = text(value, "attachment");
        const std::string blend = text(value, "blend", "normal");
        if (blend == "additive")
            slot.blend = BlendMode::Additive;
        else if (blend != "normal")
            fail("slot '" + slot.name + "' has the unknown blend '" + blend + "'");
        m_data->slots.push_back(std::move(slot));
    }
    // Gives each slot its own attachment table, empty at first. readSkin indexes this list by slot
    // number, so it must have its full size before the skin is read.
    m_data->attachments.resize(m_data->slots.size());
}

// Replaces the content of out with the numbers of array. On failure out may hold the numbers read
// so far, so callers must test m_ok before using it.
void Reader::readFloats(JsonRef array, std::vector<float>& out, const std::string& what)
{
    out.clear();
    if (!array.isArray()) {
        fail(what + " is not an array");
        return;
    }
    // The limit is the longest weighted vertex list the bounds permit: one count plus four numbers
    // for each of 8 bones is 33 per vertex, times 4096 vertices gives 135168. The uvs and
    // triangles share this limit here.
    if (array.size() > kMaxMeshVertices * (1 + kMaxWeightsPerVertex * 4)) {
        fail(what + " is too long");
        return;
    }
    for (JsonRef value = array.firstChild(); !value.isNull(); value.next()) {
        if (value.type() != JsonType::Integer && value.type() != JsonType::Float) {
            fail(what + " holds something that is not a number");
            return;
        }
        const float number = value.asFloat();
        if (!std::isfinite(number)) {
            fail(what + " holds a number that is not finite");
            return;
        }
        out.push_back(number);
    }
}

// Fills out from one skin entry and returns true only if all of it is valid; the caller discards
// out otherwise. The slot must be a valid index, because the error text takes the slot's name from
// it.
bool Reader::readAttachment(int slot, const std::string& name, JsonRef value, Attachment& out)
{
    const std::string where = "attachment '" + name + "' of slot '" + m_data->slots[slot].name + "'";
    const std::string type = text(value, "type", "region");
    out.name = name;
    // Without a path the attachment's own name is the region name, so a path is needed only where
    // the two differ. Meshes need a region as well.
    const std::string path = text(value, "path", name);
    out.region = m_atlas.findRegion(path);
    if (!out.region)
        return fail(where + " names the region '" + path + "' that the atlas lacks");
    out.color = color(value, "color");
    if (type == "region") {
        checkKeys(value, "region",
                  {"type", "path", "color", "x", "y", "rotation", "scaleX", "scaleY", "width", "height"});
        out.type = AttachmentType::Region;
        out.x = number(value, "x", 0.0f);
        out.y = number(value, "y", 0.0f);
        out.rotation = number(value, "rotation", 0.0f);
        out.scaleX = number(value, "scaleX", 1.0f);
        out.scaleY = number(value, "scaleY", 1.0f);
        // A size left out is taken from the atlas region found above, which is why the region must
        // be resolved first.
        out.width = number(value, "width", static_cast<float>(out.region->width));
        out.height = number(value, "height", static_cast<float>(out.region->height));
        return m_ok;
    }
    if (type != "mesh")
        return fail(where + " has the unknown type '" + type + "'");
    checkKeys(value, "mesh", {"type", "path", "color", "uvs", "triangles", "vertices"});
    out.type = AttachmentType::Mesh;
    readFloats(value.get("uvs"), out.uvs, where + " uvs");
    std::vector<float> triangles;
    readFloats(value.get("triangles"), triangles, where + " triangles");
    std::vector<float> vertices;
    readFloats(value.get("vertices"), vertices, where + " vertices");
    // One test covers all three lists. The size checks below would be misleading on a list that
    // was cut short by a failure.
    if (!m_ok)
        return false;
    // The uvs fix the number of vertices: 8 numbers are 4 pairs and so 4 vertices. The triangles
    // and positions are then checked against that count.
    if (out.uvs.size() % 2 != 0 || out.uvs.size() < 6 || out.uvs.size() / 2 > kMaxMeshVertices)
        return fail(where + " needs at least three uv pairs");
    out.vertexCount = static_cast<int>(out.uvs.size() / 2);
    if (triangles.empty() || triangles.size() % 3 != 0)
        return fail(where + " needs triangles in threes");
    for (float index : triangles) {
        if (index < 0.0f || index >= out.vertexCount || index != std::floor(index))
            return fail(where + " has the triangle index " + std::to_string(index) + " outside its vertices");
        // The cast loses nothing: the index is whole and below vertexCount, which is at most 4096.
        out.triangles.push_back(static_cast<unsigned short>(index));
    }
    // The length alone tells the two forms apart. Plain positions take 2 numbers per vertex, as
    // the uvs do, while weighted ones take at least 5: a count and four numbers for one bone. For
    // 4 vertices that is exactly 8 against 20 or more, so a valid weighted list never has the
    // plain length. In the plain form no bones are added.
    if (vertices.size() == out.uvs.size()) {
        out.vertices = std::move(vertices);
    } else {
        // Weighted: per vertex a bone count, then per bone its index, x, y and weight.
        std::size_t at = 0;
        // Splits the mixed list in two. The numbers 2, 0, 5, 1, 0.75, 3, -2, 4, 0.25 describe one
        // vertex on bones 0 and 3: out.bones receives 2, 0, 3 and out.vertices receives 5, 1,
        // 0.75, -2, 4, 0.25. Both must be walked together later, with three floats for each bone
        // index.
        for (int v = 0; v < out.vertexCount; ++v) {
            if (at >= vertices.size())
                return fail(where + " has too few weighted vertices");
            const float count = vertices[at++];
            // The range tests come first, so the cast sees only counts from 1 to 8. The last test
            // makes sure that all four numbers of each bone are present, so the inner loop can
            // advance without checking the end.
            if (count < 1.0f || count > kMaxWeightsPerVertex || count != std::floor(count) ||
                at + static_cast<std::size_t>(count) * 4 > vertices.size())
                return fail(where + " has a bad bone count in its weights");
            out.bones.push_back(static_cast<int>(count));
            for (int k = 0; k < static_cast<int>(count); ++k) {
                const float bone = vertices[at++];
                if (bone < 0.0f || bone >= static_cast<float>(m_data->bones.size()) || bone != std::floor(bone))
                    return fail(where + " weighs the unknown bone " + std::to_string(bone));
                out.bones.push_back(static_cast<int>(bone));
                out.vertices.push_back(vertices[at++]);
                out.vertices.push_back(vertices[at++]);
                out.vertices.push_back(vertices[at++]);
            }
        }
        // Numbers left over mean that the list does not match the vertex count given by the uvs.
        if (at != vertices.size())
            return fail(where + " has more weights than vertices");
    }
    // The maximum is taken over triangle indices, not over vertexCount: a mesh of 4 vertices and 2
    // triangles counts as 6. Regions return earlier and do not take part.
    m_data->maxAttachmentVertices = std::max(m_data->maxAttachmentVertices, static_cast<int>(out.triangles.size()));
    return true;
}

// The skin maps slot names to attachments by name. Attachments are kept per slot, so two slots may
// use the same attachment name for different things.
void Reader::readSkin(JsonRef skin)
{
    if (skin.isNull())
        return;
    if (!skin.isObject()) {
        fail("'skin' is not an object");
        return;
    }
    for (JsonRef slotValue = skin.firstChild(); m_ok && !slotValue.isNull(); slotValue.next()) {
        const std::string slotName(slotValue.name());
        const int slot = m_data->findSlot(slotName);
        if (slot < 0 || !slotValue.isObject()) {
            fail("the skin names the unknown slot '" + slotName + "'");
            return;
        }
        for (JsonRef value = slotValue.firstChild(); m_ok && !value.isNull(); value.next()) {
            Attachment attachment;
            const std::string name(value.name());
            if (!value.isObject()) {
                fail("attachment '" + name + "' is not an object");
                return;
            }
            // Stored only when complete. If a name occurs twice in one slot, the later entry
            // replaces the earlier one.
            if (readAttachment(slot, name, value, attachment))
                m_data->attachments[slot][name] = std::move(attachment);
        }
    }
}

// The values read here are the defaults for animation keys that fire the event without values of
// their own.
void Reader::readEvents(JsonRef events)
{
    if (events.isNull())
        return;
    if (!events.isObject()) {
        fail("'events' is not an object");
        return;
    }
    for (JsonRef value = events.firstChild(); m_ok && !value.isNull(); value.next()) {
        checkKeys(value, "event", {"string", "int", "float"});
        EventData event;
        event.name = std::string(value.name());
        if (m_data->findEvent(event.name) >= 0) {
            fail("the event '" + event.name + "' is defined twice");
            return;
        }
        event.text = text(value, "string");
        event.intValue = wholeNumber(value, "int", 0);
        event.floatValue = number(value, "float", 0.0f);
        m_data->events.push_back(std::move(event));
    }
}

// Builds the animation apart from m_data and adds it only at the end, if nothing failed. Timelines
// are appended in a fixed order: bones, slots, draw order, events. All of them index lists that
// earlier stages have finished.
void Reader::readAnimation(const std::string& name, JsonRef value)
{
    const std::string where = "animation '" + name + "'";
    if (!value.isObject() || m_data->findAnimation(name)) {
        fail(where + " is not an object or is defined twice");
        return;
    }
    checkKeys(value, "animation", {"bones", "slots", "drawOrder", "events"});
    auto animation = std::make_unique<Animation>();
    animation->name = name;

    JsonRef bones = value.get("bones");
    for (JsonRef boneValue = bones.firstChild(); m_ok && !boneValue.isNull(); boneValue.next()) {
        const int bone = m_data->findBone(boneValue.name());
        if (bone < 0) {
            fail(where + " names the unknown bone '" + std::string(boneValue.name()) + "'");
            return;
        }
        for (JsonRef timelineValue = boneValue.firstChild(); m_ok && !timelineValue.isNull(); timelineValue.next()) {
            const std::string kindName(timelineValue.name());
            BoneTimeline::Kind kind;
            if (kindName == "rotate")
                kind = BoneTimeline::Kind::Rotate;
            else if (kindName == "translate")
                kind = BoneTimeline::Kind::Translate;
            else if (kindName == "scale")
                kind = BoneTimeline::Kind::Scale;
            else {
                warnUnknownKeyOnce(m_path + " bone timeline", kindName);
                continue;
            }
            auto timeline = std::make_unique<BoneTimeline>(kind, bone);
            // The neutral value for a key that leaves an axis out: 1 for a scale, 0 for a
            // translation. A scale key with only x = 2 thus keeps y at 1.
            const float fallback = kind == BoneTimeline::Kind::Scale ? 1.0f : 0.0f;
            // Starts again for each timeline, since times have to rise only within one timeline.
            float previous = 0.0f;
            for (JsonRef key = timelineValue.firstChild(); m_ok && !key.isNull(); key.next()) {
                BoneTimeline::Key k;
                k.time = previous = keyTime(key, previous);
                // A rotation uses only x, which holds the angle; y keeps its default.
                if (kind == BoneTimeline::Kind::Rotate) {
                    k.x = number(key, "angle", 0.0f);
                } else {
                    k.x = number(key, "x", fallback);
                    k.y = number(key, "y", fallback);
                }
                k.curve = curve(key);
                timeline->keys.push_back(k);
            }
            animation->timelines.push_back(std::move(timeline));
        }
    }

    JsonRef slots = value.get("slots");
    for (JsonRef slotValue = slots.firstChild(); m_ok && !slotValue.isNull(); slotValue.next()) {
        const int slot = m_data->findSlot(slotValue.name());
        if (slot < 0) {
            fail(where + " names the unknown slot '" + std::string(slotValue.name()) + "'");
            return;
        }
        for (JsonRef timelineValue = slotValue.firstChild(); m_ok && !timelineValue.isNull(); timelineValue.next()) {
            const std::string kindName(timelineValue.name());
            float previous = 0.0f;
            if (kindName == "color") {
                auto timeline = std::make_unique<ColorTimeline>(slot);
                for (JsonRef key = timelineValue.firstChild(); m_ok && !key.isNull(); key.next()) {
                    ColorTimeline::Key k;
                    k.time = previous = keyTime(key, previous);
                    k.color = color(key, "color");
                    k.curve = curve(key);
                    timeline->keys.push_back(k);
                }
                animation->timelines.push_back(std::move(timeline));
            } else if (kindName == "attachment") {
                auto timeline = std::make_unique<AttachmentTimeline>(slot);
                for (JsonRef key = timelineValue.firstChild(); m_ok && !key.isNull(); key.next()) {
                    AttachmentTimeline::Key k;
                    k.time = previous = keyTime(key, previous);
                    k.name = text(key, "name");
                    // An empty name is allowed and refers to no attachment. Other names must
                    // belong to this very slot; the same name in another slot does not count.
                    if (!k.name.empty() && !m_data->findAttachment(slot, k.name)) {
                        fail(where + " names the unknown attachment '" + k.name + "'");
                        return;
                    }
                    timeline->keys.push_back(std::move(k));
                }
                animation->timelines.push_back(std::move(timeline));
            } else {
                warnUnknownKeyOnce(m_path + " slot timeline", kindName);
            }
        }
    }

    JsonRef drawOrder = value.get("drawOrder");
    if (!drawOrder.isNull()) {
        auto timeline = std::make_unique<DrawOrderTimeline>();
        const int count = static_cast<int>(m_data->slots.size());
        float previous = 0.0f;
        for (JsonRef key = drawOrder.firstChild(); m_ok && !key.isNull(); key.next()) {
            DrawOrderTimeline::Key k;
            k.time = previous = keyTime(key, previous);
            JsonRef offsets = key.get("offsets");
            // A key without offsets is still added, with its order left empty.
            if (offsets.size() > 0) {
                // Moved slots take their place; the others keep their order in the gaps.
                std::vector<int> order(count, -1);
                std::vector<int> unchanged;
                // The next slot not yet handled. The offsets must come in rising slot order,
                // because this counter only moves forward. Moving slot 0 of four by +2 sets
                // order[2] = 0 and leaves 1, 2, 3 as unchanged; filling from the back then gives
                // 1, 2, 0, 3. The list maps a draw position to a slot index.
                int original = 0;
                for (JsonRef offset = offsets.firstChild(); !offset.isNull(); offset.next()) {
                    const int slot = m_data->findSlot(text(offset, "slot"));
                    const int shift = wholeNumber(offset, "offset", 0);
                    // Bounding the shift first keeps the sum of slot and shift from overflowing.
                    if (!m_ok || shift < -count || shift > count) {
                        fail(where + " has a draw-order offset outside the slots");
                        return;
                    }
                    const int place = slot + shift;
                    // An unknown slot is negative and so always below original, as is a slot
                    // already handled or listed out of turn. The range of place is tested before
                    // it is used as an index.
                    if (slot < original || place < 0 || place >= count || order[place] != -1) {
                        fail(where + " has a draw-order offset for an unknown, repeated or misplaced slot");
                        return;
                    }
                    while (original != slot)
                        unchanged.push_back(original++);
                    order[place] = original++;
                }
                while (original < count)
                    unchanged.push_back(original++);
                // Filling from the back lets pop_back take the highest slot first, so the unmoved
                // slots keep their relative order. Each slot went either into order or into
                // unchanged, so there are exactly as many of them as gaps.
                for (int i = count - 1; i >= 0; --i) {
                    if (order[i] == -1) {
                        order[i] = unchanged.back();
                        unchanged.pop_back();
                    }
                }
                k.order = std::move(order);
            }
            timeline->keys.push_back(std::move(k));
        }
        animation->timelines.push_back(std::move(timeline));
    }

    JsonRef events = value.get("events");
    if (!events.isNull()) {
        auto timeline = std::make_unique<EventTimeline>();
        float previous = 0.0f;
        for (JsonRef key = events.firstChild(); m_ok && !key.isNull(); key.next()) {
            Event event;
            event.time = previous = keyTime(key, previous);
            const std::string eventName = text(key, "name");
            const int index = m_data->findEvent(eventName);
            if (index < 0) {
                fail(where + " keys the unknown event '" + eventName + "'");
                return;
            }
            // Points into the event list of m_data. This relies on readEvents having finished,
            // since a list that grows may move its elements. Handing m_data to the caller moves
            // only the pointer, not the object.
            event.data = &m_data->events[index];
            // Each value the key leaves out comes from the event's definition.
            event.text = text(key, "string", event.data->text);
            event.intValue = wholeNumber(key, "int", event.data->intValue);
            event.floatValue = number(key, "float", event.data->floatValue);
            timeline->events.push_back(std::move(event));
        }
        animation->timelines.push_back(std::move(timeline));
    }
    // The animation lasts until the latest last key of its timelines, whatever their kind: with
    // last keys at 0.5 and 1.2 the duration is 1.2.
    for (const auto& timeline : animation->timelines)
        animation->duration = std::max(animation->duration, timeline->lastKeyTime());
    if (m_ok)
        m_data->animations.push_back(std::move(animation));
}

} // namespace

// A fresh Reader for each call keeps a failure in one file from affecting the next.
std::unique_ptr<SkeletonData> readSkeletonJson(std::string_view text, const Atlas& atlas, const std::string& path)
{
    return Reader(atlas, path).read(text);
}

} // namespace skel
