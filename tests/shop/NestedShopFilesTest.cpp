// The shop's own files nested 300,000 levels deep (a crafted or damaged "purchases.xml",
// "auto_offers.xml", "auto_action.xml"): each is refused as XML, never handed to the
// parser's recursion, and the start goes on without it.
#include "InAppFixture.h"

#include "shop/AutoAction.h"
#include "shop/AutoOfferState.h"
#include "shop/StoredPurchase.h"
#include "support/HostileXml.h"

namespace inapptest {
namespace {

constexpr int kLevels = 300000;

// Opens the root element and adds no end tag of its own, so the nested levels lie inside the very
// root each reader expects.
std::string deepFile(const std::string& root, const testsupport::HostileXml& h)
{
    return "<" + root + ">" + h.text(kLevels);
}

TEST(NestedShopFiles, EveryReaderRefusesADeepText)
{
    for (const testsupport::HostileXml& h : testsupport::hostileXmlTexts()) {
        // Refusal is asserted only for texts flagged as truly nested, so the other samples are
        // passed over.
        if (!h.reallyNested)
            continue;
        SCOPED_TRACE(h.name);
        StoredPurchases purchases;
        // This reader reports refusal through its return value; for the three below, the sign of
        // it is an empty result.
        EXPECT_FALSE(parsePurchases(deepFile("Purchases", h), "purchases.xml", purchases));
        EXPECT_TRUE(purchases.empty());
        EXPECT_TRUE(parseOfferTimes(deepFile("AutoOffers", h), "auto_offers.xml").empty());
        EXPECT_TRUE(parseOfferPresets(deepFile("Presets", h), "auto_offers_presets.xml").empty());
        EXPECT_TRUE(AutoAction::parseActions(deepFile("Actions", h), "auto_action.xml").empty());
    }
}

class NestedShopFilesTest : public InAppTest { };

TEST_F(NestedShopFilesTest, ADeepPurchasesFileStartsWithNoStoredPurchasesAndBuysAgain)
{
    // The file has to be in place before start(), so that the start meets it.
    device->setFile(kPurchases, "<Purchases>" + testsupport::repeatText("<Purchase>", kLevels));
    start();
    EXPECT_TRUE(inapp->storedPurchases().empty());
    ASSERT_TRUE(inapp->buy("mana1000"));
    frames();
    EXPECT_EQ(mana(), 1000u);
    // The file now lists the new purchase alone, with status 4, the number Consumed is written as.
    EXPECT_EQ(fileStatuses(), (std::vector<std::pair<std::string, int>>{{"mana1000", 4}}));
}

TEST_F(NestedShopFilesTest, ADeepActionFileStartsWithNoActions)
{
    constexpr const char* kFile = "docs/auto_action.xml";
    // Switched on first, so that an empty list cannot be put down to this setting.
    config().setUInt("auto_action_enable", 1);
    device->setFile(kFile, "<Actions>" + testsupport::repeatText("<Action>", kLevels));
    start();
    AutoAction action(config(), *inapp, kFile);
    EXPECT_TRUE(action.actions().empty());
}

} // namespace
} // namespace inapptest
