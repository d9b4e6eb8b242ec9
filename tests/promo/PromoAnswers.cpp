#include "PromoAnswers.h"

#include "core/json/Json.h"

namespace testsupport {

std::string promoAnswer(const std::vector<PromoSpec>& promos)
{
    Json json("{\"promo\":[]}");
    const JsonRef list = json.get("promo");
    for (const PromoSpec& spec : promos) {
        const JsonRef promo = list.add("", JsonType::Object);
        promo.add("id", JsonType::Integer).setInt(spec.id);
        promo.add("promo_type", JsonType::String).setString(spec.type);
        promo.add("vertical_priority", JsonType::Integer).setInt(spec.vertical);
        promo.add("horizontal_priority", JsonType::Integer).setInt(spec.horizontal);
        const JsonRef content = promo.add("content", JsonType::Array);
        for (const PromoSpec::File& file : spec.files) {
            const JsonRef item = content.add("", JsonType::Object);
            item.add("type", JsonType::String).setString("file");
            item.add("name", JsonType::String).setString(file.name);
            item.add("path", JsonType::String).setString(file.path);
            item.add("filename", JsonType::String).setString(file.filename);
            item.add("version", JsonType::Integer).setInt(file.version);
        }
        if (!spec.link.empty()) {
            const JsonRef item = content.add("", JsonType::Object);
            item.add("type", JsonType::String).setString("url");
            item.add("name", JsonType::String).setString("promo_link");
            item.add("url", JsonType::String).setString(spec.link);
            item.add("platform", JsonType::String).setString("LINUX");
            item.add("game_id", JsonType::String).setString("game" + std::to_string(spec.id));
        }
    }
    return json.toString();
}

} // namespace testsupport
