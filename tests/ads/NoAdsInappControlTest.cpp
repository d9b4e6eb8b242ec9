/*
 * Checks when the no-ads control and the widget it owns are visible. The fixture hands the widget
 * to the control, and each test then sets a store price or an offer text, drives the control
 * through onShow, refresh or a purchase, and reads visibility back. The last test follows a
 * purchase on to the advertisement manager and its banner network.
 */
#include "ads/NoAdsInappControl.h"
#include "AdsFixture.h"
#include "goods/GoodsServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class NoAdsOffer : public AdsTest {
protected:
    void SetUp() override
    {
        AdsTest::SetUp();
        auto row = std::make_unique<Widget>("inappNoAds");
        // The pointer is taken before the move, because afterwards the control owns the widget and
        // row is empty.
        offer = row.get();
        control.addOwnedChild(std::move(row));
    }
    void price(const std::string& text) { appServices.products["noads"] = Device::InAppItem{"noads", text, "No Ads"}; }

    NoAdsInappControl control;
    Widget* offer = nullptr;
};

struct PriceCase {
    const char* price;
    bool shown;
};

TEST_F(NoAdsOffer, ShowsOnlyWithARealPrice)
{
    for (const PriceCase& c : {PriceCase{"0.00", false}, PriceCase{"$1.99", true}, PriceCase{"free", false},
                               PriceCase{"0,00 EUR", false}, PriceCase{"1,99 EUR", true}}) {
        price(c.price);
        control.onShow();
        EXPECT_EQ(control.isVisible(), c.shown) << c.price;
        EXPECT_EQ(offer->isVisible(), c.shown) << c.price;
        control.onHide();
    }
}

TEST_F(NoAdsOffer, NoProductOrBadOfferKeepsItHidden)
{
    control.onShow();
    EXPECT_FALSE(control.isVisible());
    price("$1.99");
    // With a real price in place only the offer text can hide it: empty, cut off after the key, or
    // an object with no id.
    for (const char* text : {"", "{\"id\": ", "{\"what\": \"noads\"}"}) {
        config().setString("inappNoAds", text);
        control.refresh();
        EXPECT_FALSE(offer->isVisible()) << text;
    }
}

TEST_F(NoAdsOffer, GrantingTheGoodHidesItAndStopsTheBanner)
{
    config().setUInt("ad_enabled", 1);
    PlatformAdvertisementManager& ads = startedManager();
    network("applovinmax").banner = true;
    price("$1.99");
    control.onShow();
    ASSERT_TRUE(control.isVisible());
    // Ads must be on before the purchase, or the later false would prove nothing.
    EXPECT_TRUE(ads.updateAdsEnabled());

    GoodsServices::instance().buyNoAds();
    EXPECT_FALSE(control.isVisible());
    EXPECT_FALSE(offer->isVisible());
    EXPECT_FALSE(ads.adsEnabled());
    EXPECT_EQ(network("applovinmax").calls.back(), "setBannerVisible 0");
}

} // namespace
