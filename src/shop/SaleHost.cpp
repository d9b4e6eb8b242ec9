#include "shop/SaleHost.h"

#include "core/text/OfUtils.h"

void SaleHost::showSaleBox(const std::string& offerKey, const std::string&, bool superSale)
{
    ofLog(OF_WARNING, "The %s box of \"%s\" is not shown: this game has no sale boxes yet",
          superSale ? "super-sale" : "doubled-mana", offerKey.c_str());
}
