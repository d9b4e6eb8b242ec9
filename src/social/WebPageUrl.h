#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The address a web page is loaded from: without parameters the text unchanged; with them
// "?" and the "key=value" pairs in their order joined by "&", each value percent-escaped as
// UTF-8 (every reserved character, the space and every non-ASCII byte).
using WebPageParams = std::vector<std::pair<std::string, std::string>>;
std::string webPageUrl(const std::string& base, const std::optional<WebPageParams>& params);
