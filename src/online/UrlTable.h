#pragma once

#include <string>

// The web addresses that sharing and linking build on, read from the bundle settings
// ("BannerHost", "ProductWebPage", "SocialAppPage", "OpenGraphHost"): each "http://" and a host with its
// path, without a trailing "/". Empty when the setting is not there.
namespace UrlTable {

// The host of the element and achievement pictures that shares point to.
std::string bannerHost();
// The product's web page: the link where a store or game link is empty.
std::string productWebPage();
// The product's page on the social network's app site: the base of every share-post URL.
std::string socialAppPage();
// The host (without "http://") of the open graph objects that the network's actions name.
std::string openGraphHost();

} // namespace UrlTable

// The link every share post carries: the social app page, "?post_type=", the short game id,
// "_" and the platform, "_" and the game type's name, both lowered. Nothing is escaped.
std::string buildSharePostUrl();
