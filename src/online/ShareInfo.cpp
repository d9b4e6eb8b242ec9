/*
 * Fills a request for a social network, with the constructors fixing the action so that a handler
 * can choose its work by it.
 */
#include "online/ShareInfo.h"

#include <utility>

ShareInfo::ShareInfo(std::string network, bool connect)
    : network(std::move(network)), action(connect ? "connect" : "disconnect")
{
}

ShareInfo::ShareInfo(std::string network, std::string text)
    : network(std::move(network)), text(std::move(text)), action("share")
{
}

// Inside the parentheses each name means the parameter, which hides the field of the same name.
ShareInfo::ShareInfo(std::string network, std::string text, std::string picture, std::string link)
    : network(std::move(network)),
      text(std::move(text)),
      picture(std::move(picture)),
      link(std::move(link)),
      action("share")
{
}

void ShareInfo::set(std::string network, std::string action, std::string text, std::string link)
{
    this->network = std::move(network);
    this->action = std::move(action);
    this->text = std::move(text);
    this->link = std::move(link);
}
