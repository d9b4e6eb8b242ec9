/*
 * Turns the body of a cloud download into an entity: its counts, and the joined base64 text of its
 * save, which archiveBytes decodes on request. Each early return of read hands back the entity
 * with its defaults, so callers test the fields and not an error.
 */
#include "online/CloudEntity.h"

#include "core/codec/Base64.h"
#include "core/json/Json.h"
#include "core/json/JsonRef.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "online/GetCloudSaveHandler.h"

#include <cstdint>
#include <limits>

namespace {

// A count property: its text as a whole unsigned decimal number in range; none when the
// property is missing or empty, or holds anything else (logged).
std::optional<std::int32_t> readCount(const JsonRef& entity, const char* name)
{
    const std::string text = entity.get(name).toString();
    if (text.empty())
        return std::nullopt;
    // The upper limit is the largest signed 32-bit value, so the cast below cannot turn a count
    // negative.
    const std::optional<std::uint32_t> value =
        readNumber<std::uint32_t>(text, 0, static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()));
    if (!value) {
        ofLog(OF_ERROR, "CloudEntity: the property \"%s\" is not a count: \"%.32s\"", name, text.c_str());
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*value);
}

} // namespace

std::string CloudEntity::archiveBytes() const
{
    // Four characters hold at most three bytes, so 8 characters reserve 8 * 3 / 4 + 1 = 7 bytes;
    // the resize below cuts the buffer to the length really decoded.
    std::string bytes(saveText.size() * 3 / 4 + 1, '\0');
    const std::size_t length = base64Decode(saveText, reinterpret_cast<unsigned char*>(bytes.data()));
    bytes.resize(length);
    return bytes;
}

CloudEntity CloudEntity::read(const std::string& body)
{
    CloudEntity entity;
    // Checked before the parser sees the body, so an oversized answer costs no parsing.
    if (body.size() > kMaxBodyBytes) {
        ofLog(OF_ERROR, "CloudEntity: an answer of %zu bytes is not an entity of this game", body.size());
        return entity;
    }
    const Json json(body);
    const JsonRef root = json.root();
    if (!root.isObject())
        return entity;
    const std::string progress = root.get("progress").toString();
    if (progress.empty())
        return entity;
    entity.hasProgress = true;
    // A text that is not a count gives 0 here, so hasProgress is true while isUsable is false.
    entity.progress.mainElements = readCount(root, "progress").value_or(0);
    // readCount never gives a negative number, so -1 stands apart from a real count of 0.
    entity.progress.questElements = readCount(root, "quests").value_or(-1);
    entity.progress.puzzleElements = readCount(root, "puzzles").value_or(-1);
    if (!root.get("save").isNull()) {
        entity.saveFound = true;
        entity.saveText = GetCloudSaveHandler::readSaveChunks(root);
    }
    return entity;
}
