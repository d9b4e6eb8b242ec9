/*
 * Turns a list of made-up promos into the JSON text that the promotion server would send, so tests
 * can feed it to the manager directly or through a scripted server. Each promo becomes an object
 * with its id, type, priorities and a content array, whose items carry their own type, such as
 * file, text or url.
 */
#include "PromoAnswers.h"

#include "core/json/Json.h"

namespace testsupport {

// The references write into the one document, so its text is taken only after the last promo has
// been added. An empty list still gives a valid answer with an empty promo array.
std::string promoAnswer(const std::vector<ServedPromo>& promos)
{
    Json json("{\"promo\":[]}");
    const JsonRef list = json.get("promo");
    for (const ServedPromo& served : promos) {
        // Elements of an array have no key, hence the empty name here and for the content items.
        const JsonRef promo = list.add("", JsonType::Object);
        promo.add("id", JsonType::Integer).setInt(served.id);
        promo.add("promo_type", JsonType::String).setString(served.type);
        promo.add("vertical_priority", JsonType::Integer).setInt(served.vertical);
        promo.add("horizontal_priority", JsonType::Integer).setInt(served.horizontal);
        const JsonRef content = promo.add("content", JsonType::Array);
        for (const ServedPromo::File& file : served.files) {
            const JsonRef item = content.add("", JsonType::Object);
            item.add("type", JsonType::String).setString("file");
            item.add("name", JsonType::String).setString(file.name);
            item.add("path", JsonType::String).setString(file.path);
            item.add("filename", JsonType::String).setString(file.filename);
            item.add("version", JsonType::Integer).setInt(file.version);
        }
        for (const auto& [name, text] : served.texts) {
            const JsonRef item = content.add("", JsonType::Object);
            item.add("type", JsonType::String).setString("text");
            item.add("name", JsonType::String).setString(name);
            item.add("text", JsonType::String).setString(text);
        }
        // A promo without a link gets no url item at all, and so no platform or game id either.
        if (!served.link.empty()) {
            const JsonRef item = content.add("", JsonType::Object);
            item.add("type", JsonType::String).setString("url");
            item.add("name", JsonType::String).setString("promo_link");
            item.add("url", JsonType::String).setString(served.link);
            item.add("platform", JsonType::String).setString("LINUX");
            // Derived from the promo id, so promo 1 belongs to "game1", which is the id the
            // statistics then report.
            item.add("game_id", JsonType::String).setString("game" + std::to_string(served.id));
            if (!served.store.empty())
                item.add("store", JsonType::String).setString(served.store);
        }
        for (const auto& [name, value] : served.params) {
            const JsonRef item = content.add("", JsonType::Object);
            item.add("type", JsonType::String).setString("param");
            item.add("name", JsonType::String).setString(name);
            if (const int* number = std::get_if<int>(&value))
                item.add("value", JsonType::Integer).setInt(*number);
            else
                item.add("value", JsonType::String).setString(std::get<std::string>(value));
        }
    }
    return json.toString();
}

} // namespace testsupport
