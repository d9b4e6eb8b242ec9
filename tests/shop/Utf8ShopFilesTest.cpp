// Regression: the shop's files ("purchases.xml", "auto_offers.xml", "auto_action.xml") read
// bytes that are not UTF-8 and wrote them back as they came, so a written file was not UTF-8
// text and a byte could take the quote after it into a character at the next read.
#include "InAppFixture.h"

#include "core/text/StringUtils.h"
#include "shop/AutoAction.h"
#include "shop/AutoOfferState.h"
#include "shop/StoredPurchase.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace inapptest {
namespace {

// What a text loads to, one line per record, and the text then written of it.
using LoadAndWrite = std::function<std::pair<std::string, std::string>(const std::string&)>;

std::pair<std::string, std::string> purchases(const std::string& text)
{
    StoredPurchases read;
    (void)parsePurchases(text, "purchases.xml", read);
    std::string content;
    for (const auto& [key, purchase] : read)
        content += key + "|" + purchase.name + "|" + purchase.receipt + "|" +
                   std::to_string(static_cast<int>(purchase.status)) + "\n";
    return {content, printPurchases(read)};
}

std::pair<std::string, std::string> offers(const std::string& text)
{
    const OfferTimes read = parseOfferTimes(text, "auto_offers.xml");
    std::string content;
    for (const auto& [key, time] : read)
        content += key + "|" + std::to_string(time.timeStart) + "|" + std::to_string(time.timeEnd) + "\n";
    return {content, printOfferTimes(read)};
}

std::pair<std::string, std::string> actions(const std::string& text)
{
    const std::vector<AutoAction::ActionData> read = AutoAction::parseActions(text, "auto_action.xml");
    std::string content;
    for (const AutoAction::ActionData& action : read)
        content += action.id + "|" + action.infoID + "|" + std::to_string(action.startTime) + "|" + action.bonus + "\n";
    return {content, AutoAction::printActions(read)};
}

TEST(Utf8ShopFiles, AFileThatIsNotUtf8IsWrittenAsUtf8AndLoadsAgainTheSame)
{
    struct Case {
        const char* label;
        LoadAndWrite document;
        std::string text;
        std::size_t records; // loaded from the text: purchases are all read, the others refused
    };
    const std::vector<Case> cases = {
        {"purchase name unquoted, ending in a lead byte", purchases,
         "<Purchases>\n\t<Purchase name=s.ion\xc5 receipt=\"R1\" status=\"1\" />\n"
         "\t<Purchase name=\"mana200\" receipt=\"R2\" status=\"4\" />\n</Purchases>\n",
         2},
        {"purchase receipt with a lone continuation byte", purchases,
         "<Purchases><Purchase name=\"mana450\" receipt=\"a\x80z\" status=\"2\"/></Purchases>", 1},
        {"purchase receipt referring to a surrogate", purchases,
         "<Purchases><Purchase name=\"mana450\" receipt=\"a&#xD800;\" status=\"1\"/></Purchases>", 1},
        {"purchase name referring to a character past U+00FF", purchases,
         "<Purchases><Purchase name=\"m&#xE9;&#x20AC;\" receipt=\"R\" status=\"4\"/></Purchases>", 1},
        {"purchases with a comment that is not UTF-8", purchases,
         "<Purchases><!-- \xff --><Purchase name=\"mana200\" receipt=\"R\" status=\"4\"/></Purchases>", 1},
        {"offer id unquoted, ending in a lead byte", offers,
         "<AutoOffers>\n\t<Offer id=s.ion\xc5 timeStart=\"1700000000\" timeEnd=\"1700086400\" />\n</AutoOffers>\n", 0},
        {"offer id referring to a surrogate", offers,
         "<AutoOffers><Offer id=\"a&#xD800;\" timeStart=\"1\" timeEnd=\"2\"/></AutoOffers>", 0},
        {"action id unquoted, ending in a lead byte", actions,
         "<Actions><Action id=s.ion\xc5 infoID=\"inapp2\"><StartTime>1</StartTime><Bonus /></Action></Actions>", 0},
        {"action bonus cut inside a character", actions,
         "<Actions><Action id=\"a\" infoID=\"\"><StartTime>1</StartTime><Bonus>{\"name\":\"x\xc3\"}</Bonus>"
         "</Action></Actions>",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto [content, written] = c.document(c.text);
        EXPECT_EQ(static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n')), c.records) << content;
        EXPECT_TRUE(isValidUtf8(content)) << content;
        EXPECT_TRUE(isValidUtf8(written)) << written;
        const auto [again, rewritten] = c.document(written);
        EXPECT_EQ(again, content);
        EXPECT_EQ(rewritten, written);
    }
}

class Utf8ShopFilesTest : public InAppTest { };

// A paid purchase is never dropped for one odd byte: every record of the file is read (the byte
// as U+FFFD), the file as it was is kept as ".broken", and what is written in its place is UTF-8.
TEST_F(Utf8ShopFilesTest, APurchasesFileWithAByteThatIsNotUtf8KeepsEveryPurchaseAndIsKeptAside)
{
    const std::string damaged = "<Purchases>\n\t<Purchase name=\"mana1000\" receipt=\"R-old\" status=\"4\" />\n"
                                "\t<Purchase name=s.ion\xc5 receipt=\"R-odd\" status=\"4\" />\n</Purchases>\n";
    device->setFile(kPurchases, damaged);
    start();
    EXPECT_EQ(inapp->storedPurchases().size(), 2u);
    ASSERT_TRUE(inapp->buy("mana200"));
    frames();
    EXPECT_EQ(mana(), 200u);
    ASSERT_TRUE(device->files().contains(std::string(kPurchases) + ".broken"));
    EXPECT_EQ(device->files().at(std::string(kPurchases) + ".broken"), damaged);
    const std::string written = device->files().at(kPurchases);
    EXPECT_TRUE(isValidUtf8(written)) << written;
    EXPECT_NE(written.find("name=\"s.ion\xef\xbf\xbd\" receipt=\"R-odd\" status=\"4\""), std::string::npos) << written;
    std::vector<std::pair<std::string, int>> statuses = fileStatuses();
    std::sort(statuses.begin(), statuses.end());
    EXPECT_EQ(statuses,
              (std::vector<std::pair<std::string, int>>{{"mana1000", 4}, {"mana200", 4}, {"s.ion\xef\xbf\xbd", 4}}));
}

// The sale actions' file that is not UTF-8 is refused, logged and kept aside before the
// actions are written over it.
TEST_F(Utf8ShopFilesTest, AnActionsFileThatIsNotUtf8IsKeptAsideBeforeItIsWrittenOver)
{
    constexpr const char* kFile = "docs/auto_action.xml";
    const std::string damaged =
        "<Actions><Action id=s.ion\xc5 infoID=\"\"><StartTime>1</StartTime><Bonus /></Action></Actions>";
    config().setUInt("auto_action_enable", 1);
    device->setFile(kFile, damaged);
    start();
    {
        AutoAction action(config(), *inapp, kFile);
        EXPECT_TRUE(action.actions().empty());
    }
    ASSERT_TRUE(device->files().contains(std::string(kFile) + ".broken"));
    EXPECT_EQ(device->files().at(std::string(kFile) + ".broken"), damaged);
    EXPECT_EQ(device->files().at(kFile), "<Actions />\n");
}

} // namespace
} // namespace inapptest
