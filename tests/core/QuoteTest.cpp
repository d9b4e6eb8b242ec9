/*
 * Checks how QuoteManager loads comma-separated quote and pair-message files, replaces or appends
 * them, and draws random quotes from them. Rows come from files in a fake device and end up in
 * lists by key, while the CharsetRetriever passed to each load collects the characters that need
 * glyphs. A draw for a key without quotes falls back to the generic quotes, which are stored under
 * the empty key. The last test loads the real language files through the same calls.
 */
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "core/localization/QuoteManager.h"
#include "core/time/Random.h"

#include "support/FakeDevice.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::FakeDevice;

class QuoteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_device = &FakeDevice::install();
        // A fixed seed makes the random draws repeat from run to run.
        Random::seed(11);
    }
    void TearDown() override { Device::setInstance(nullptr); }

    FakeDevice* m_device = nullptr;
    // Gathers characters over all loads of one test, as every load is given this same object.
    CharsetRetriever m_charset;
    QuoteManager m_quotes;
};

// Drops key and author, for tests that care just about which texts are in a list and in what
// order.
std::vector<std::string> textsOf(const std::vector<Quote>& list)
{
    std::vector<std::string> texts;
    for (const Quote& quote : list) {
        texts.push_back(quote.getText());
    }
    return texts;
}

TEST_F(QuoteTest, QuoteRowsStoreKeyTextWithLineFeedAndAuthor)
{
    // The doubled backslash puts a backslash and an n into the file, which the loader must turn
    // into one line feed. Quotes protect the comma in "Wet, very", a fourth column is ignored, and
    // a row that starts with a comma has the empty key.
    m_device->setFile("/q/quotes.txt", "Fire,\"Hot\\nstuff\",Ann Author\n"
                                       "Fire,Warm\n"
                                       "Water,\"Wet, very\",Bo,extra column\n"
                                       "Lonely\n"
                                       ",Generic\n");
    m_quotes.loadQuotes("/q/quotes.txt", m_charset, false);

    const std::vector<Quote>& fire = m_quotes.getList("Fire");
    ASSERT_EQ(fire.size(), 2u);
    EXPECT_EQ(fire[0], Quote("Fire", "Hot\nstuff", "Ann Author"));
    EXPECT_EQ(fire[1], Quote("Fire", "Warm", ""));
    EXPECT_EQ(m_quotes.getList("Water"), (std::vector<Quote>{Quote("Water", "Wet, very", "Bo")}));
    EXPECT_TRUE(m_quotes.getList("Lonely").empty()); // too few columns
    EXPECT_EQ(m_quotes.getList(""), (std::vector<Quote>{Quote("", "Generic", "")}));
    EXPECT_TRUE(m_quotes.getList("Unknown").empty());

    // Characters of texts and authors reach the fonts; keys do not.
    EXPECT_EQ(m_charset.chars().count("\n"), 1u);
    // A capital A occurs just in the author "Ann Author" and a capital F just in the key Fire, so
    // these two checks tell the sources apart.
    EXPECT_EQ(m_charset.chars().count("A"), 1u);
    EXPECT_EQ(m_charset.chars().count("F"), 0u);
}

// A row A,B is stored twice, under AB and under BA, and each copy carries the key it is stored
// under. For C,C both keys are the same, so the one list receives the message twice. D,E has no
// text column and is skipped.
TEST_F(QuoteTest, PairMessagesAreFoundUnderBothOrders)
{
    m_device->setFile("/q/messages.txt", "A,B,\"No\\nluck\",Me\n"
                                         "C,C,Same twice\n"
                                         "D,E\n");
    m_quotes.loadPairMessages("/q/messages.txt", m_charset, false);
    EXPECT_EQ(m_quotes.getList("AB"), (std::vector<Quote>{Quote("AB", "No\nluck", "Me")}));
    EXPECT_EQ(m_quotes.getList("BA"), (std::vector<Quote>{Quote("BA", "No\nluck", "Me")}));
    EXPECT_EQ(textsOf(m_quotes.getList("CC")), (std::vector<std::string>{"Same twice", "Same twice"}));
    EXPECT_TRUE(m_quotes.getList("DE").empty());
}

// With the flag set, a key's old list goes once per file, not once per row: otherwise "new 2"
// would wipe out "new 1". For pairs, the row B,A must replace AB as well as BA, while AC, which
// the second file doesn't name, stays.
TEST_F(QuoteTest, ReplacingFilesReplaceOnlyTheKeysTheyName)
{
    m_device->setFile("/q/quotes.txt", "Fire,old 1\nFire,old 2\nWater,kept\n");
    m_device->setFile("/q/extra_quotes.txt", "Fire,new 1\nFire,new 2\n");
    m_device->setFile("/q/messages.txt", "A,B,old pair\nA,C,kept pair\n");
    m_device->setFile("/q/extra_messages.txt", "B,A,new pair\n");
    m_quotes.loadQuotes("/q/quotes.txt", m_charset, false);
    m_quotes.loadQuotes("/q/extra_quotes.txt", m_charset, true);
    m_quotes.loadPairMessages("/q/messages.txt", m_charset, false);
    m_quotes.loadPairMessages("/q/extra_messages.txt", m_charset, true);

    EXPECT_EQ(textsOf(m_quotes.getList("Fire")), (std::vector<std::string>{"new 1", "new 2"}));
    EXPECT_EQ(textsOf(m_quotes.getList("Water")), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(textsOf(m_quotes.getList("AB")), (std::vector<std::string>{"new pair"}));
    EXPECT_EQ(textsOf(m_quotes.getList("BA")), (std::vector<std::string>{"new pair"}));
    EXPECT_EQ(textsOf(m_quotes.getList("AC")), (std::vector<std::string>{"kept pair"}));

    // Without the flag a second file appends.
    m_quotes.loadQuotes("/q/quotes.txt", m_charset, false);
    // Two replaced texts plus the two old ones that were just loaded again.
    EXPECT_EQ(m_quotes.getList("Fire").size(), 4u);
    m_quotes.clear();
    EXPECT_TRUE(m_quotes.getList("Fire").empty());
}

TEST_F(QuoteTest, MissingFilesAddNothing)
{
    m_quotes.loadQuotes("/q/none.txt", m_charset, true);
    m_quotes.loadPairMessages("/q/none.txt", m_charset, false);
    EXPECT_TRUE(m_quotes.getList("").empty());
    // There are no generic quotes to fall back on either, so the result is an empty Quote.
    EXPECT_TRUE(m_quotes.randomQuote("Fire").isEmpty());
    EXPECT_TRUE(m_charset.chars().empty());
}

TEST_F(QuoteTest, RandomQuoteFallsBackToGenericThenEmpty)
{
    m_device->setFile("/q/quotes.txt", "Fire,one\nFire,two\n,generic a\n,generic b\n");
    m_quotes.loadQuotes("/q/quotes.txt", m_charset, false);

    std::set<std::string> fire;
    std::set<std::string> generic;
    // With two texts to choose from, 200 draws are ample for both to turn up.
    for (int i = 0; i < 200; ++i) {
        const Quote quote = m_quotes.randomQuote("Fire");
        EXPECT_FALSE(quote.isEmpty());
        fire.insert(quote.getText());
        const Quote fallback = m_quotes.randomQuote("Water");
        // isEmpty goes by the key, so a generic quote counts as empty although it has a text.
        // Callers must not use it to decide whether there is something to show.
        EXPECT_TRUE(fallback.isEmpty()); // generic quotes have the empty key
        generic.insert(fallback.getText());
    }
    EXPECT_EQ(fire, (std::set<std::string>{"one", "two"}));
    EXPECT_EQ(generic, (std::set<std::string>{"generic a", "generic b"}));

    // A second manager is needed because m_quotes already holds generic quotes.
    QuoteManager noGeneric;
    m_device->setFile("/q/only_fire.txt", "Fire,one\n");
    noGeneric.loadQuotes("/q/only_fire.txt", m_charset, false);
    EXPECT_EQ(noGeneric.randomQuote("Water"), Quote());
    EXPECT_EQ(noGeneric.randomQuote(""), Quote());
}

TEST_F(QuoteTest, RandomQuoteForKeysDrawsAKeyFirst)
{
    m_device->setFile("/q/quotes.txt", "Fire,fire\nWater,water\n,generic\n");
    m_quotes.loadQuotes("/q/quotes.txt", m_charset, false);
    // An empty key list gives an empty Quote, even though a generic one is loaded.
    EXPECT_EQ(m_quotes.randomQuoteForKeys({}), Quote());
    std::set<std::string> texts;
    for (int i = 0; i < 200; ++i) {
        // Stone has no quotes, so drawing it leads to the generic text. If the lists of all keys
        // were pooled before the draw, "generic" would never appear.
        texts.insert(m_quotes.randomQuoteForKeys({"Fire", "Water", "Stone"}).getText());
    }
    EXPECT_EQ(texts, (std::set<std::string>{"fire", "water", "generic"}));
}

TEST(QuoteRecordTest, SetTextKeepsKeyAndAuthor)
{
    Quote quote("Air", "light", "Someone");
    quote.setText("lighter");
    EXPECT_EQ(quote, Quote("Air", "lighter", "Someone"));
    EXPECT_FALSE(quote.isEmpty());
    EXPECT_TRUE(Quote().isEmpty());
}

// The shipped quote files of every language parse into quotes and pair messages.
TEST(QuoteContentTest, ShippedQuoteFilesLoad)
{
    auto& device = FakeDevice::install();
    // Copies the real files from disk to paths inside the fake device, so the loaders read them
    // like any other test file.
    device.addFilesFrom(testsupport::resourcesDir() / "localization", "/res/localization");
    Localization localization("/res/localization", "EN");
    for (const std::string& code : localization.listLanguages()) {
        SCOPED_TRACE(code);
        const std::string folder = localization.languageFolder(code);
        // New objects for each language, so that one language's quotes can't hide a gap in
        // another's.
        QuoteManager quotes;
        CharsetRetriever charset;
        quotes.loadQuotes(folder + "/quotes.txt", charset, false);
        quotes.loadPairMessages(folder + "/messages.txt", charset, false);
        EXPECT_GE(quotes.getList("").size(), 2u);
        for (const char* element : {"Fire", "Water", "Earth", "Air"}) {
            EXPECT_FALSE(quotes.getList(element).empty()) << element;
        }
        EXPECT_FALSE(quotes.getList("FireWater").empty());
        EXPECT_FALSE(quotes.getList("WaterFire").empty());
        // One key from each of the two files. A backslash followed by n that is still in the text
        // would show that the line feed was not converted.
        for (const std::string& key : {std::string("Fire"), std::string("FireWater")}) {
            for (const Quote& quote : quotes.getList(key)) {
                EXPECT_NE(quote.getText(), "");
                EXPECT_EQ(quote.getText().find("\\n"), std::string::npos);
            }
        }
    }
    // A plain TEST has no TearDown, so the device is removed here.
    Device::setInstance(nullptr);
}

} // namespace
