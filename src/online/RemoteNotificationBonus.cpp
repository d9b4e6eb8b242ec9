#include "online/RemoteNotificationBonus.h"

#include "core/json/Json.h"
#include "goods/BonusPack.h"
#include "goods/GoodsServices.h"

void RemoteNotificationBonus::handle(const std::string&, const std::string& params)
{
    BonusPack pack;
    (void)pack.readJson(params);
    if (!pack.stat.empty())
        pack.stat = kStatName;
    const Json json(params);
    std::string message = json.get("m").toString();
    if (message.empty())
        message = json.get("message").toString();
    // The hub tells this object when its box closes: the manager keeps it until then.
    const bool boxShown = GoodsServices::instance().giveBonus(nullptr, &pack, message, this);
    setFinished(!boxShown);
}

void RemoteNotificationBonus::dialogClosed(Dialog*, unsigned)
{
    setFinished(true);
}
