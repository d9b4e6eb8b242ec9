// The quote of the result page: its keys, the choice, the cut of long texts, the smaller
// font for tall texts, the centred block and the fade-in of text and author.
#include "PlayFixture.h"

#include "core/json/Json.h"
#include "core/localization/QuoteManager.h"
#include "play/reaction/QuoteWidget.h"
#include "render/widgets/Label.h"

#include <tinyxml.h>

namespace {

using namespace playtest;

const char* const kQuote = R"(<Quote name="quote" width="120" height="60">
  <Widget name="quote_container" width="120" height="60" />
  <Text name="quote_text" x="0" y="0" width="120" height="14" font="medium" />
  <Text name="quote_author" x="0" y="0" width="120" height="14" font="small" />
</Quote>)";

class QuoteTest : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        if (IsSkipped())
            return;
        loadFonts({"small", "medium"});
        ASSERT_NE(fonts.loadFont("font", fonttest::fontFile("DejaVuSans.ttf"), 8, 7, mapper.table), nullptr);
    }
    void useQuotes(const std::string& quotes, const std::string& pairs)
    {
        device->setFile("q/quotes.txt", quotes);
        device->setFile("q/messages.txt", pairs);
        manager.loadQuotes("q/quotes.txt", charset, false);
        manager.loadPairMessages("q/messages.txt", charset, false);
    }
    std::unique_ptr<QuoteWidget> widget(const char* text = kQuote)
    {
        TiXmlDocument document;
        document.Parse(text);
        auto made = std::make_unique<QuoteWidget>();
        made->loadFromXml("layouts/test.xml", document.RootElement());
        made->setQuoteManager(&manager);
        made->onShow();
        return made;
    }
    static Json reaction(const std::string& game, const std::vector<std::string>& sources)
    {
        Json record;
        record.add("game", JsonType::String).setString(game);
        JsonRef list = record.add("sources", JsonType::Array);
        for (const std::string& source : sources)
            list.add("", JsonType::String).setString(source);
        return record;
    }
    Label* text(QuoteWidget& quote) { return dynamic_cast<Label*>(quote.findChild("quote_text", true)); }
    Label* author(QuoteWidget& quote) { return dynamic_cast<Label*>(quote.findChild("quote_author", true)); }

    QuoteManager manager;
};

TEST(QuoteKeys, PairKeysPlainAndWithTheGame)
{
    EXPECT_EQ(QuoteWidget::candidateKeys({"fire", "water"}, "g"),
              (std::vector<std::string>{"firewater", "waterfire", "g_firewater", "g_waterfire"}));
    // One source: forward and backward are the same, the list keeps four entries.
    EXPECT_EQ(QuoteWidget::candidateKeys({"fire"}, "g"),
              (std::vector<std::string>{"fire", "fire", "g_fire", "g_fire"}));
}

TEST(QuoteCut, LongTextsAreCutOnWholeCharacters)
{
    const std::string exact(1020, 'a');
    EXPECT_EQ(QuoteWidget::cutText(exact), exact);
    const std::string over(1021, 'a');
    EXPECT_EQ(QuoteWidget::cutText(over), std::string(1020, 'a') + "...");
    // "é" takes bytes 1019 and 1020: the cut goes before it rather than through it.
    const std::string split = std::string(1019, 'a') + "\xC3\xA9" + "b";
    EXPECT_EQ(QuoteWidget::cutText(split), std::string(1019, 'a') + "...");
    // A four-byte character across the cut.
    const std::string wide = std::string(1018, 'a') + "\xF0\x9F\x94\xA5" + "b";
    EXPECT_EQ(QuoteWidget::cutText(wide), std::string(1018, 'a') + "...");
    // A character ending exactly at the cut stays.
    const std::string whole = std::string(1018, 'a') + "\xC3\xA9" + "b";
    EXPECT_EQ(QuoteWidget::cutText(whole), std::string(1018, 'a') + "\xC3\xA9...");
}

// The pair quote wins over the result quotes; either order of the pair finds it; the
// game's own pair quote is found under its prefix; the result names serve last.
TEST_F(QuoteTest, PairQuoteFirstThenResults)
{
    useQuotes("Lava,\"Hot rock.\",Volcano\ng_EarthWater,\"Game mud.\",Gardener\n",
              "Earth,Fire,\"Patient ground flows.\",Watcher\n");
    auto quote = widget();
    quote->setQuoteSources(reaction("g", {"Fire", "Earth"}), {"Lava"});
    EXPECT_EQ(quote->getQuote().getText(), "Patient ground flows.");
    EXPECT_EQ(text(*quote)->getText(), "Patient ground flows.");
    EXPECT_EQ(author(*quote)->getText(), "Watcher");
    quote->setQuoteSources(reaction("g", {"Water", "Earth"}), {"Lava"});
    EXPECT_EQ(quote->getQuote().getText(), "Game mud.");
    quote->setQuoteSources(reaction("g", {"Air", "Water"}), {"Lava"});
    EXPECT_EQ(quote->getQuote().getText(), "Hot rock.");
    EXPECT_EQ(quote->getFallbackKeys(), std::vector<std::string>{"Lava"});
}

// No quote anywhere: empty labels, laid out and animated all the same.
TEST_F(QuoteTest, NoQuoteLeavesTheLabelsEmpty)
{
    useQuotes("", "");
    auto quote = widget();
    quote->setQuoteSources(reaction("g", {"Air", "Water"}), {"Lava"});
    EXPECT_EQ(text(*quote)->getText(), "");
    EXPECT_FALSE(quote->effects().isEmpty());
}

// A text taller than the container drops to the font "font" and is measured again; the
// author keeps its font and starts below the measured text.
TEST_F(QuoteTest, TallTextSwitchesToTheSmallerFont)
{
    useQuotes("Lava,\"Short.\",A\nStone,\"" + std::string(40, 'w') + " " + std::string(300, 'x') + "\",B\n", "");
    auto quote = widget();
    quote->setQuoteSources(reaction("g", {"Air", "Water"}), {"Lava"});
    EXPECT_EQ(text(*quote)->getFontName(), "medium");
    quote->setQuoteSources(reaction("g", {"Air", "Water"}), {"Stone"});
    EXPECT_EQ(text(*quote)->getFontName(), "font");
    EXPECT_EQ(author(*quote)->getFontName(), "small");
    EXPECT_GE(author(*quote)->getRect().y, text(*quote)->getRect().y + text(*quote)->getRect().height);
}

// The block is centred in the container; the text fades in after 0.5 s, the author 0.1 s
// later, and both keep swaying.
TEST_F(QuoteTest, AuthorFadesInATenthAfterTheText)
{
    useQuotes("Lava,\"Hot rock.\",Volcano watcher\n", "");
    auto quote = widget();
    quote->setQuoteSources(reaction("g", {"Air", "Water"}), {"Lava"});
    Label* quoteText = text(*quote);
    Label* quoteAuthor = author(*quote);
    EXPECT_FLOAT_EQ(quoteText->getRect().y, (60.0f - quote->getTotalHeight()) / 2.0f);
    EXPECT_FLOAT_EQ(quoteText->getRect().width, quoteAuthor->getRect().width);
    EXPECT_FLOAT_EQ(quoteText->getAlpha(), 0.0f);
    for (int i = 0; i < 11; ++i)
        quote->update(ZTime::fromMilliseconds(50));
    EXPECT_GT(quoteText->getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(quoteAuthor->getAlpha(), 0.0f);
    for (int i = 0; i < 4; ++i)
        quote->update(ZTime::fromMilliseconds(50));
    EXPECT_GT(quoteAuthor->getAlpha(), 0.0f);
    for (int i = 0; i < 20; ++i)
        quote->update(ZTime::fromMilliseconds(50));
    EXPECT_FLOAT_EQ(quoteText->getAlpha(), 1.0f);
    EXPECT_FALSE(quote->effects().isEmpty());
}

} // namespace
