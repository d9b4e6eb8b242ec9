/*
 * Checks the XML form of the stored purchases in both directions, on text alone. printPurchases()
 * writes the map in key order, and parsePurchases() fills a map and returns whether the text could
 * be parsed. The key is not written: the reader rebuilds it from the receipt, or from an
 * underscore and the name when there is no receipt, so a map must follow that rule to read back
 * unchanged.
 */
#include "shop/StoredPurchase.h"

#include <gtest/gtest.h>

namespace {

TEST(PurchasesFile, PrintsEveryPurchaseInKeyOrderWithTabs)
{
    StoredPurchases purchases;
    // Added out of order on purpose: capital letters sort before the underscore, so R1 and R2 are
    // printed first.
    purchases["_mana200"] = {"mana200", "", PurchaseStatus::Consumed};
    purchases["R2"] = {"mana1000", "R2", PurchaseStatus::Consuming};
    // With the fourth field false this record is expected as status 1; the field gets no attribute
    // of its own.
    purchases["R1"] = {"mana450", "R1", PurchaseStatus::Delivered, false};
    EXPECT_EQ(printPurchases(purchases), "<Purchases>\n"
                                         "\t<Purchase name=\"mana450\" receipt=\"R1\" status=\"1\" />\n"
                                         "\t<Purchase name=\"mana1000\" receipt=\"R2\" status=\"2\" />\n"
                                         "\t<Purchase name=\"mana200\" receipt=\"\" status=\"4\" />\n"
                                         "</Purchases>\n");
    EXPECT_EQ(printPurchases({}), "<Purchases />\n");
}

TEST(PurchasesFile, ReadsWhatItCanAndSkipsTheRest)
{
    struct Case {
        const char* label;
        const char* text;
        bool parsed;
        std::vector<std::pair<std::string, int>> expected; // key, status
    };
    // A purchase without a name is dropped, while a missing, unknown or partly numeric status
    // keeps the purchase with status 0. Of two with the same key the first wins, so "twice" stays
    // at 1. Unparsable text returns false and leaves the map empty.
    const Case cases[] = {
        {"whole", "<P><Purchase name=\"a\" receipt=\"r\" status=\"2\"/></P>", true, {{"r", 2}}},
        {"no receipt", "<P><Purchase name=\"a\" status=\"1\"/></P>", true, {{"_a", 1}}},
        {"no name", "<P><Purchase receipt=\"r\" status=\"1\"/></P>", true, {}},
        {"status 7", "<P><Purchase name=\"a\" status=\"7\"/></P>", true, {{"_a", 0}}},
        {"status -1", "<P><Purchase name=\"a\" status=\"-1\"/></P>", true, {{"_a", 0}}},
        {"status text", "<P><Purchase name=\"a\" status=\"2x\"/></P>", true, {{"_a", 0}}},
        {"no status", "<P><Purchase name=\"a\"/></P>", true, {{"_a", 0}}},
        {"twice", "<P><Purchase name=\"a\" status=\"1\"/><Purchase name=\"a\" status=\"4\"/></P>", true, {{"_a", 1}}},
        {"other elements", "<P><Other name=\"a\"/><Purchase name=\"b\" status=\"4\"/></P>", true, {{"_b", 4}}},
        {"broken", "<P><Purchase name=\"a\"", false, {}},
        {"empty", "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        StoredPurchases read;
        EXPECT_EQ(parsePurchases(c.text, "purchases.xml", read), c.parsed);
        std::vector<std::pair<std::string, int>> got;
        for (const auto& [key, purchase] : read)
            got.emplace_back(key, static_cast<int>(purchase.status));
        EXPECT_EQ(got, c.expected);
    }
}

TEST(PurchasesFile, WhatIsPrintedReadsBack)
{
    StoredPurchases purchases;
    // Key and receipt are the same string, as the reader's rule needs, and hold the characters XML
    // must escape in attributes.
    purchases["<&\"'>"] = {"odd \"name\" & <more>", "<&\"'>", PurchaseStatus::Bought};
    purchases["_x"] = {"x", "", PurchaseStatus::None};
    StoredPurchases read;
    ASSERT_TRUE(parsePurchases(printPurchases(purchases), "purchases.xml", read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read.at("<&\"'>").name, "odd \"name\" & <more>");
    EXPECT_EQ(read.at("_x").status, PurchaseStatus::None);
}

} // namespace
