/*
 * Fills a pack from XML or JSON, writes it back as JSON and pays its items out. Both readers find
 * each good by name and pass its amount through acceptAmount, so the items they add have a good
 * and an amount above 0. The item list is public and can be filled elsewhere, which is why toJson
 * and apply test the items again.
 */
#include "goods/BonusPack.h"

#include "core/json/Json.h"
#include "core/json/JsonWriter.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "goods/Commodity.h"
#include "goods/CommodityManager.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <optional>

namespace {

// An integer attribute; absent gives the default, a bad value is logged and gives it too.
int intAttribute(const TiXmlElement& element, const char* name, int defaultValue, const std::string& pack)
{
    const char* text = element.Attribute(name);
    if (text == nullptr)
        return defaultValue;
    if (std::optional<int> value = readNumber<int>(text))
        return *value;
    ofLog(OF_ERROR, "Bonus pack \"%s\": %s \"%s\" is not a whole number; %d is used.", pack.c_str(), name, text,
          defaultValue);
    return defaultValue;
}

std::string stringAttribute(const TiXmlElement& element, const char* name)
{
    const char* text = element.Attribute(name);
    return text != nullptr ? text : "";
}

// A weight below 0 counts as 0.
int checkedChance(int chance, const std::string& pack)
{
    if (chance >= 0)
        return chance;
    ofLog(OF_ERROR, "Bonus pack \"%s\": chance %d is negative; 0 is used.", pack.c_str(), chance);
    return 0;
}

// Amounts of items must be positive numbers: a good is never taken away by a pack.
bool acceptAmount(std::optional<int> amount, const std::string& pack, const std::string& good, const std::string& raw)
{
    if (!amount) {
        ofLog(OF_ERROR, "Bonus pack \"%s\": amount \"%s\" of %s is not a whole number; the item is skipped.",
              pack.c_str(), raw.c_str(), good.c_str());
        return false;
    }
    if (*amount < 0) {
        ofLog(OF_ERROR, "Bonus pack \"%s\": amount %d of %s is negative; the item is skipped.", pack.c_str(), *amount,
              good.c_str());
        return false;
    }
    // Zero is refused without a log line, unlike the two cases above, because an absent amount is
    // also read as 0.
    return *amount != 0;
}

bool jsonBool(const JsonRef& value)
{
    // An absent flag counts as true, which matches the defaults of the pack's and the item's
    // flags.
    return value.isNull() || value.isTrue();
}

} // namespace

bool BonusPack::readXml(const TiXmlElement& element)
{
    // Read first, because the log lines for the attributes below quote the pack's name.
    name = stringAttribute(element, "name");
    stat = stringAttribute(element, "stat");
    header = stringAttribute(element, "header");
    text = stringAttribute(element, "text");
    day = intAttribute(element, "day", 0, name);
    chance = checkedChance(intAttribute(element, "chance", 0, name), name);
    // Flags are numbers in the XML: 0 is false, any other whole number is true, and an absent or
    // unreadable one is true through the default of 1.
    consumable = intAttribute(element, "consumable", 1, name) != 0;
    needApply = intAttribute(element, "needApply", 1, name) != 0;
    // This reader does not reset the whole pack, so without the clear a second read would add its
    // items to those of the first.
    items.clear();
    for (const TiXmlElement* child = element.FirstChildElement("Commodity"); child != nullptr;
         child = child->NextSiblingElement("Commodity")) {
        const std::string good = stringAttribute(*child, "name");
        Commodity* commodity = findGood(good);
        // An unknown good costs only its own item; the loop goes on with the next one.
        if (commodity == nullptr)
            continue;
        const char* raw = child->Attribute("amount");
        // An absent amount becomes 0 and is dropped silently, while a text such as "abc" leaves
        // the optional empty and is logged.
        const std::optional<int> amount = raw != nullptr ? readNumber<int>(raw) : std::optional<int>(0);
        if (!acceptAmount(amount, name, good, raw != nullptr ? raw : ""))
            continue;
        items.push_back({commodity, *amount, intAttribute(*child, "show_amount", 1, name) != 0});
    }
    // True even when items were left out, so a caller learns that from the item list and not from
    // the result.
    return true;
}

bool BonusPack::readJson(const std::string& source)
{
    *this = BonusPack();
    const Json json(source);
    const JsonRef root = json.root();
    if (!root.isObject()) {
        // The log shows at most the first 80 characters of the text.
        ofLog(OF_ERROR, "Bonus pack text is not a JSON object; an empty pack is used: %.80s", source.c_str());
        return true;
    }
    name = root.get("name").toString("");
    stat = root.get("stat").toString("");
    header = root.get("header").toString("");
    text = root.get("text").toString("");
    day = root.get("day").asInt();
    chance = checkedChance(root.get("chance").asInt(), name);
    consumable = jsonBool(root.get("consumable"));
    needApply = jsonBool(root.get("needApply"));
    const JsonRef list = root.get("items");
    // A pack without items is accepted and keeps the fields read above.
    if (!list.isArray() || list.size() == 0)
        return true;
    for (JsonRef item = list.firstChild(); !item.isNull(); item.next()) {
        const std::string good = item.get("name").toString("");
        Commodity* commodity = findGood(good);
        if (commodity == nullptr)
            continue;
        const JsonRef value = item.get("amount");
        // Stays empty for a value that is neither a number nor null, so the string "5" is logged
        // and skipped although it looks like a number.
        std::optional<int> amount;
        if (value.type() == JsonType::Integer || value.type() == JsonType::Float)
            amount = value.asInt();
        else if (value.isNull())
            amount = 0;
        if (!acceptAmount(amount, name, good, value.toString("")))
            continue;
        // The key is "showAmount" here but "show_amount" in the XML form.
        items.push_back({commodity, *amount, jsonBool(item.get("showAmount"))});
    }
    return true;
}

std::string BonusPack::toJson() const
{
    Json json;
    json.add("name", JsonType::String).setString(name);
    json.add("stat", JsonType::String).setString(stat);
    json.add("header", JsonType::String).setString(header);
    json.add("day", JsonType::Integer).setInt(day);
    json.add("chance", JsonType::Integer).setInt(chance);
    json.add("needApply", JsonType::Bool).setBool(needApply);
    json.add("text", JsonType::String).setString(text);
    const JsonRef list = json.add("items", JsonType::Array);
    for (const Item& item : items) {
        const JsonRef entry = list.add("", JsonType::Object);
        // An item without a good is still written, with an empty name, so the list keeps its
        // length.
        entry.add("name", JsonType::String).setString(item.commodity != nullptr ? item.commodity->getName() : "");
        // The JSON form holds 32-bit numbers (the statistics read it); a larger amount is written
        // as the largest it holds.
        entry.add("amount", JsonType::Integer)
            .setInt(static_cast<int>(std::clamp<std::int64_t>(item.amount, INT_MIN, INT_MAX)));
        entry.add("showAmount", JsonType::Bool).setBool(item.showAmount);
    }
    return json.toString();
}

void BonusPack::apply(bool bought) const
{
    for (const Item& item : items) {
        // The sign is tested before the cast: -1 as an unsigned 64-bit number would add
        // 18446744073709551615 units.
        if (item.commodity != nullptr && item.amount > 0)
            item.commodity->add(static_cast<std::uint64_t>(item.amount), bought);
    }
}

std::int64_t BonusPack::getAmount(const std::string& commodityName) const
{
    // Stops at the first match and does not add up: with items of 5 and 3 of one good this gives
    // 5, while apply pays 8.
    for (const Item& item : items) {
        if (item.commodity != nullptr && item.commodity->getName() == commodityName)
            return item.amount;
    }
    return 0;
}
