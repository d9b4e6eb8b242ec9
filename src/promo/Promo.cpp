/*
 * Holds one promotion's data and finds a file by comparing full URLs, from the first file on.
 */
#include "promo/Promo.h"

Promo::Promo(int id, std::string type, std::string json) : m_id(id), m_type(std::move(type)), m_json(std::move(json))
{
}

PromoContent* Promo::findContent(const std::string& url) const
{
    for (const auto& content : m_content) {
        if (content->getUrl() == url)
            return content.get();
    }
    return nullptr;
}
