/*
 * Chooses the box for a started sale and hands its ownership to the message box queue. The null
 * delegate means that nobody is told here when the box closes.
 */
#include "shop/SaleHost.h"

#include "goods/GoodsServices.h"
#include "shop/AutoOffers.h"
#include "shop/boxes/MessageBoxMinP.h"
#include "shop/boxes/MessageBoxX2.h"

#include <memory>

void SaleHost::showSaleBox(AutoOffers& offers, const std::string& offerKey, const std::string& saleKey, bool superSale)
{
    std::unique_ptr<ZMessageBox> box;
    if (superSale)
        box =
            std::make_unique<MessageBoxMinP>(MessageBoxMinP::kTemplate, offerKey, saleKey, offers, offers.scheduler());
    else
        box = std::make_unique<MessageBoxX2>(MessageBoxX2::kTemplate, offerKey, offers);
    GoodsServices::instance().queueMessageBox(std::move(box), nullptr);
}
