/*
 * Reads offers from the configuration: one function turns a key's value into a JSON document, the
 * other takes single fields out of it as text.
 */
#include "shop/OfferConfig.h"

#include "core/config/Config.h"

Json offerJson(const Config& config, const std::string& key)
{
    const std::string value = config.getString(key);
    const std::size_t first = value.find_first_not_of(" \t\r\n");
    return first != std::string::npos && value[first] == '{' ? Json(value) : Json();
}

std::string offerText(const Json& offer, const char* name)
{
    const JsonRef field = offer.get(name);
    return field.isNull() ? std::string() : field.toString();
}
