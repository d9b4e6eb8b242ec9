/*
 * Builds a page address with a query; keys are added as they are, only values are escaped.
 */
#include "social/WebPageUrl.h"

#include "core/text/StringUtils.h"

std::string webPageUrl(const std::string& base, const std::optional<WebPageParams>& params)
{
    if (!params)
        return base;
    std::string query;
    for (const auto& [key, value] : *params) {
        // Example: a=1 and b="x y" give "?a=1&b=x%20y"; a present but empty list still adds the
        // "?".
        if (!query.empty())
            query += '&';
        query += key + '=' + urlEncode(value);
    }
    return base + '?' + query;
}
