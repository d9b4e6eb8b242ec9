/*
 * Exercises Localization on a fake device whose files are written as XML strings. The usual path
 * is: fill language folders, set the preferred languages, build a Localization on kRoot, call
 * setLanguage() and then compare texts, links, letters or sort order. Listing finds the folders,
 * resolveLanguage() picks one, and setLanguage() loads its tables and adds the characters of their
 * texts to the CharsetRetriever passed in. The device's read counts show when files are read.
 * Device and Localization both have a process-wide instance, which must be cleared after a test;
 * the last test runs on the shipped tables instead.
 */
#include "core/localization/Localization.h"
#include "core/localization/CharsetRetriever.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/time/Random.h"
#include "core/time/TimeFormat.h"

#include "support/FakeDevice.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <climits>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::FakeDevice;

const std::string kRoot = "/res/localization";
const std::string kMarker = "<Localization><String name=\"LANGUAGE\">x</String></Localization>";

// The default "-" leaves the platform attribute out, which differs from passing "": that writes an
// attribute naming no platform, and such a table is skipped. Keys and texts go into the XML
// unescaped, so a test must not pass markup characters it does not mean as markup.
std::string table(const std::map<std::string, std::string>& texts, const std::string& platform = "-")
{
    std::string xml = platform == "-" ? "<Localization>" : "<Localization platform=\"" + platform + "\">";
    for (const auto& [key, text] : texts) {
        xml += "<String name=\"" + key + "\">" + text + "</String>";
    }
    return xml + "</Localization>";
}

// A vector of pairs and not a map, because the order and repeated "from" codes matter: one case
// lists GSW twice and expects the later entry to win.
std::string substitutions(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string xml = "<Substitutions>";
    for (const auto& [from, to] : entries) {
        xml += "<Substitution from=\"" + from + "\" to=\"" + to + "\"/>";
    }
    return xml + "</Substitutions>";
}

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override { m_device = &FakeDevice::install(); }
    // Tests hand setInstance() the address of a Localization on their own stack, and that object
    // is gone once the test body returns. Clearing the pointer here keeps the next test from
    // reaching it.
    void TearDown() override
    {
        Localization::setInstance(nullptr);
        Device::setInstance(nullptr);
    }

    // Without texts the folder still gets a non-empty interface.xml, since a folder with an empty
    // marker file does not count as a language.
    void addLanguage(const std::string& folder, const std::map<std::string, std::string>& texts = {})
    {
        m_device->setFile(kRoot + "/" + folder + "/interface.xml", texts.empty() ? kMarker : table(texts));
    }
    void setFile(const std::string& relative, const std::string& content)
    {
        m_device->setFile(kRoot + "/" + relative, content);
    }

    FakeDevice* m_device = nullptr;
    CharsetRetriever m_charset;
};

TEST_F(LocalizationTest, ListsOnlyFoldersWithAMarkerFile)
{
    addLanguage("EN");
    addLanguage("ru");
    setFile("XX/other.xml", kMarker);          // no marker
    setFile("YY/interface.xml", "");           // empty marker
    setFile("a.b/interface.xml", kMarker);     // dotted name
    setFile("interface.xml", kMarker);         // a file, not a folder
    setFile(".hidden/interface.xml", kMarker); // hidden

    setFile("PT/interface.xml", kMarker);
    setFile("pt/interface.xml", kMarker); // same code: the later name in byte order wins

    Localization localization(kRoot, "en");
    // Codes are listed in upper case while languageFolder() keeps the spelling on disk, so "Ru"
    // finds the folder "ru". For the two Portuguese folders 'P' (0x50) sorts before 'p' (0x70), so
    // "pt" comes later and takes over the code PT.
    EXPECT_EQ(localization.listLanguages(), (std::set<std::string>{"EN", "PT", "RU"}));
    EXPECT_EQ(localization.languageFolder("ru"), kRoot + "/ru");
    EXPECT_EQ(localization.languageFolder("Ru"), kRoot + "/ru");
    EXPECT_EQ(localization.languageFolder("PT"), kRoot + "/pt");

    // A second instance for another marker, as the price formatter uses one.
    setFile("FR/prices.xml", "<Prices/>");
    // Changing the marker does not drop the cached listing. The plain call below still gives the
    // old set, and only listLanguages(true) looks for prices.xml, which exists in FR alone.
    localization.setMarkerFile("prices.xml");
    EXPECT_EQ(localization.listLanguages(), (std::set<std::string>{"EN", "PT", "RU"})); // not listed again
    EXPECT_EQ(localization.listLanguages(true), (std::set<std::string>{"FR"}));
}

// Read counts trace the laziness: 0 after construction, 1 after the first listing, which has to
// read the marker to see that it is not empty, still 1 after a second listing served from the
// cache, and 2 after the forced one.
TEST_F(LocalizationTest, NothingIsReadUntilNeeded)
{
    addLanguage("EN");
    Localization localization(kRoot, "EN");
    EXPECT_EQ(m_device->readCount(kRoot + "/EN/interface.xml"), 0);
    EXPECT_EQ(localization.listLanguages(), (std::set<std::string>{"EN"}));
    localization.listLanguages();
    EXPECT_EQ(m_device->readCount(kRoot + "/EN/interface.xml"), 1);
    localization.listLanguages(true);
    EXPECT_EQ(m_device->readCount(kRoot + "/EN/interface.xml"), 2);
}

// One row of the resolution table. The folders EN, DE and RU exist in each case and "en" is the
// default language, so a row differs only in what the device prefers, what subst.xml maps and what
// is asked for.
struct LanguageCase {
    const char* name;
    // The device's language list, in order of preference; detection looks at the first entry
    // alone.
    std::vector<std::string> preferred;
    // Written to subst.xml as from/to pairs; when empty, no such file is created.
    std::vector<std::pair<std::string, std::string>> substitutions;
    std::string requested;
    // Names the folder as well as the code, so it must be EN, DE or RU.
    std::string resolved;
};

// The substitution rows follow two paths. A device language is mapped first: "gsw" becomes GSW,
// GSW maps to DE, and DE has a folder. A requested code must have a folder of its own before its
// mapping counts: RU has one and goes to DE, but "lb" has none, so it falls back to detection,
// finds no preferred language and ends at the default EN.
const LanguageCase kLanguageCases[] = {
    {"AUTO follows the device", {"ru", "de"}, {}, "AUTO", "RU"},
    {"only the first preferred language counts", {"fr", "de"}, {}, "AUTO", "EN"},
    {"no preferred language gives the default", {}, {}, "AUTO", "EN"},
    // Regression: an empty code used to match the emptied current code and load nothing.
    {"empty code stands for the detected language", {"de"}, {}, "", "DE"},
    {"explicit code wins over the device", {"ru"}, {}, "de", "DE"},
    {"unknown code stands for the detected language", {"ru"}, {}, "FR", "RU"},
    {"device language substituted to a folder", {"gsw"}, {{"gsw", "de"}}, "AUTO", "DE"},
    {"substitution to a missing folder ignored", {"gsw"}, {{"GSW", "FR"}}, "AUTO", "EN"},
    {"requested code without folder is not substituted", {}, {{"LB", "DE"}}, "lb", "EN"},
    {"substitution redirects an existing folder", {}, {{"RU", "DE"}}, "RU", "DE"},
    {"later substitution replaces earlier", {"gsw"}, {{"GSW", "RU"}, {"GSW", "DE"}}, "AUTO", "DE"},
    {"half-empty substitution ignored", {"gsw"}, {{"GSW", ""}, {"", "DE"}}, "AUTO", "EN"},
};

TEST_F(LocalizationTest, ResolvesLanguagesFromDeviceAndSubstitutions)
{
    for (const LanguageCase& c : kLanguageCases) {
        SCOPED_TRACE(c.name);
        // Without this a subst.xml from an earlier row would still redirect the languages of a row
        // that has none.
        m_device->removeAllFiles();
        addLanguage("EN", {{"HELLO", "Hello"}});
        addLanguage("DE", {{"HELLO", "Hallo"}});
        addLanguage("RU", {{"HELLO", "Privet"}});
        if (!c.substitutions.empty()) {
            setFile("subst.xml", substitutions(c.substitutions));
        }
        m_device->preferredLanguages = c.preferred;

        // Each row needs a new object, because a language once detected is kept for as long as the
        // object lives.
        Localization localization(kRoot, "en");
        EXPECT_EQ(localization.resolveLanguage(c.requested), c.resolved);
        localization.setLanguage(c.requested, m_charset);
        // The current language is the code as requested, in upper case, and not the code it
        // resolved to: it stays "AUTO" or "" here while the current folder already names the real
        // language.
        EXPECT_EQ(localization.currentLanguage(), toUpper(c.requested));
        EXPECT_EQ(localization.currentLanguageFolder(), kRoot + "/" + c.resolved);
        const std::map<std::string, std::string> hello = {{"EN", "Hello"}, {"DE", "Hallo"}, {"RU", "Privet"}};
        EXPECT_EQ(localization.getText("HELLO"), hello.at(c.resolved));
    }
}

// The first detection is cached: after the device switches to "en" the answer is still DE, both
// from detectLanguage() itself and from "AUTO", which goes through it.
TEST_F(LocalizationTest, DetectedLanguageIsKeptForTheObjectsLife)
{
    addLanguage("EN");
    addLanguage("DE");
    m_device->preferredLanguages = {"de"};
    Localization localization(kRoot, "EN");
    EXPECT_EQ(localization.detectLanguage(), "DE");
    m_device->preferredLanguages = {"en"};
    EXPECT_EQ(localization.detectLanguage(), "DE");
    EXPECT_EQ(localization.resolveLanguage("AUTO"), "DE");
}

TEST_F(LocalizationTest, SameCodeInAnyCaseLoadsOnce)
{
    addLanguage("EN", {{"A", "a"}});
    Localization localization(kRoot, "EN");
    // The code is compared without regard to case, so the second and third calls find the language
    // already current and return without touching the files.
    localization.setLanguage("en", m_charset);
    localization.setLanguage("EN", m_charset);
    localization.setLanguage("En", m_charset);
    // One read for the listing, one for the load.
    EXPECT_EQ(m_device->readCount(kRoot + "/EN/interface.xml"), 2);

    // A new listing forgets the current code, so the same code loads again.
    localization.setRootFolder(kRoot);
    // Two more reads bring the count from 2 to 4: one for the new listing and one for the load.
    // Without the forgotten code this call would be a repeat and leave the count at 3.
    localization.setLanguage("EN", m_charset);
    EXPECT_EQ(m_device->readCount(kRoot + "/EN/interface.xml"), 4);
    EXPECT_EQ(localization.getText("A"), "a");
}

// Loading replaces the tables and does not merge into them. DE lacks ONLY_EN and has no
// knowledge.xml, so the English text and link must both vanish. A missing text then shows its key,
// but a missing link gives an empty string.
TEST_F(LocalizationTest, SwitchingLanguageReplacesTextsAndLinks)
{
    addLanguage("EN", {{"ONLY_EN", "english"}, {"BOTH", "en"}});
    setFile("EN/knowledge.xml", "<Links><String name=\"Fire\">http://en/fire</String></Links>");
    addLanguage("DE", {{"BOTH", "de"}});
    Localization localization(kRoot, "EN");
    localization.setLanguage("EN", m_charset);
    EXPECT_EQ(localization.getLink("Fire"), "http://en/fire");
    localization.setLanguage("DE", m_charset);
    EXPECT_EQ(localization.getText("BOTH"), "de");
    EXPECT_EQ(localization.getText("ONLY_EN"), "ONLY_EN");
    EXPECT_EQ(localization.getLink("Fire"), "");
}

// Separates three outcomes: a key with text gives the text, a key stored with an empty text gives
// "", and an unknown key gives itself. Passing true as the second argument turns the last one into
// "", so a caller can then no longer tell missing from empty.
TEST_F(LocalizationTest, MissingKeyShowsTheKey)
{
    addLanguage("EN", {{"KNOWN", "known"}, {"EMPTY", ""}});
    Localization localization(kRoot, "EN");
    EXPECT_EQ(localization.getText("KNOWN"), "KNOWN"); // nothing loaded yet
    localization.setLanguage("EN", m_charset);
    EXPECT_EQ(localization.getText("KNOWN"), "known");
    EXPECT_EQ(localization.getText("UNKNOWN_KEY"), "UNKNOWN_KEY");
    EXPECT_EQ(localization.getText("UNKNOWN_KEY", true), "");
    EXPECT_EQ(localization.getText("EMPTY"), "");
}

// With no language at all even the default has no folder. setLanguage() must cope with that and
// leave the tables empty, so lookups give the key and the direction stays left to right.
TEST_F(LocalizationTest, NoLanguageFolderLeavesEveryKeyShowingItself)
{
    Localization localization(kRoot, "EN");
    EXPECT_TRUE(localization.listLanguages().empty());
    localization.setLanguage("AUTO", m_charset);
    EXPECT_EQ(localization.getText("MESSAGEBOX_YES"), "MESSAGEBOX_YES");
    EXPECT_EQ(localization.languageFolder("EN"), "");
    EXPECT_FALSE(localization.isRightToLeft());
}

TEST_F(LocalizationTest, OrdinaryTablesFirstFileWinsOverridesLastFileWins)
{
    // By name, 0_platform.xml comes before a.xml, since '0' sorts before any letter. That makes
    // PLAT a real test: the platform text is already there when a.xml offers its own, and an
    // ordinary table may only add keys that are absent.
    m_device->listInReverse = true; // the order must come from the names, not the listing
    addLanguage("EN", {{"MARK", "m"}});
    setFile("EN/a.xml", table({{"KEY", "from a"}, {"PLAT", "a"}, {"PROD", "a"}, {"LAST", "a"}}));
    setFile("EN/b.xml", table({{"KEY", "from b"}, {"NEW_B", "b"}}));
    // The platform list accepts commas, semicolons and blanks between names. The fake device
    // matches LINUX or MAC here and not IOS, since the table marked "IOS;ANDROID" below is
    // skipped.
    setFile("EN/0_platform.xml", table({{"PLAT", "platform"}, {"LAST", "platform"}}, "IOS, LINUX;MAC"));
    setFile("EN/c_other_platform.xml", table({{"KEY", "other platform"}, {"NEW_C", "c"}}, "IOS;ANDROID"));
    // LAST passes through three tables: "platform" from 0_platform.xml, then "a" from a.xml, which
    // is refused because the key exists, then "product" from this one, which overrides.
    setFile("EN/d_VimbleYorn.xml", table({{"PROD", "product"}, {"LAST", "product"}}));
    setFile("EN/e_VimbleYorn_ios.xml", table({{"PROD_IOS", "product for another platform"}}, "IOS"));
    setFile("EN/f_empty_platform.xml", table({{"NEW_F", "f"}}, ""));
    setFile("EN/notes.txt", "KEY,text");

    Localization localization(kRoot, "EN");
    localization.setLanguage("EN", m_charset);
    const std::map<std::string, std::string> expected = {
        {"KEY", "from a"},                            // first ordinary file
        {"NEW_B", "b"},                               // only in the second
        {"PLAT", "platform"},                         // platform table beats a later ordinary one
        {"PROD", "product"},                          // product table overrides
        {"LAST", "product"},                          // the last override wins
        {"NEW_C", "NEW_C"},                           // table for other platforms skipped
        {"PROD_IOS", "product for another platform"}, // ...unless it is a product table
        {"NEW_F", "NEW_F"},                           // a platform list that names nothing
    };
    for (const auto& [key, text] : expected) {
        EXPECT_EQ(localization.getText(key), text) << key;
    }
}

// A table counts as a whole: BAD stands before the damage in broken.xml and is dropped all the
// same, and a root element other than Localization rules out the whole file. Odd entries in a
// well-formed table do count, as nameless.xml shows.
TEST_F(LocalizationTest, BrokenOrForeignTablesContributeNothing)
{
    addLanguage("EN", {{"GOOD", "good"}});
    setFile("EN/broken.xml", "<Localization><String name=\"BAD\">oops</Localization");
    setFile("EN/foreign.xml", "<Strings><String name=\"FOREIGN\">x</String></Strings>");
    setFile("EN/empty.xml", "");
    setFile("EN/nameless.xml", "<Localization><String>no key</String><String name=\"NO_TEXT\"/></Localization>");
    Localization localization(kRoot, "EN");
    localization.setLanguage("EN", m_charset);
    EXPECT_EQ(localization.getText("GOOD"), "good");
    EXPECT_EQ(localization.getText("BAD"), "BAD");
    EXPECT_EQ(localization.getText("FOREIGN"), "FOREIGN");
    // A String without a name is stored under the empty key, and one without text is stored as an
    // empty text. NO_TEXT is therefore known and gives "" instead of its own name.
    EXPECT_EQ(localization.getText("", true), "no key");
    EXPECT_EQ(localization.getText("NO_TEXT", false), "");
}

// The C++ literals double each backslash, so the file holds a backslash followed by n. Keys are
// converted as well as texts, which is why the lookup below uses a real line feed. The two
// backslashes in SLASH are followed by b and stay as two, and links are kept as written.
TEST_F(LocalizationTest, BackslashNBecomesLineFeedExceptInLinks)
{
    addLanguage("EN", {{"TWO\\nLINES", "first\\nsecond"}, {"SLASH", "a\\\\b"}});
    setFile("EN/knowledge.xml", "<Links><String name=\"Water\">http://x/a\\nb</String></Links>");
    Localization localization(kRoot, "EN");
    localization.setLanguage("EN", m_charset);
    EXPECT_EQ(localization.getText("TWO\nLINES"), "first\nsecond");
    EXPECT_EQ(localization.getText("SLASH"), "a\\\\b");
    EXPECT_EQ(localization.getLink("Water"), "http://x/a\\nb");
    EXPECT_EQ(localization.getLink("Fire"), "");
}

TEST_F(LocalizationTest, RightToLeftOnlyForExactlyOne)
{
    const struct {
        // A null value means the table has no IS_RTL entry at all, which is not the same as an
        // entry with some other text.
        const char* value;
        // The stored text must equal "1" exactly. It is not read as a number, or "01" would count
        // too.
        bool rightToLeft;
    } cases[] = {{nullptr, false}, {"0", false}, {"true", false}, {"01", false}, {"1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "absent");
        m_device->removeAllFiles();
        std::map<std::string, std::string> texts = {{"A", "a"}};
        if (c.value) {
            texts["IS_RTL"] = c.value;
        }
        addLanguage("AR", texts);
        Localization localization(kRoot, "AR");
        localization.setLanguage("AR", m_charset);
        EXPECT_EQ(localization.isRightToLeft(), c.rightToLeft);
    }
}

// The variant depends on the last two digits, without the sign. A last digit of 1 takes 1K when
// the tens digit is 0 (1, 101) and x1K otherwise (11, 21, 111). Last digits 2 and 3 take 2K and 3K
// unless the tens digit is 1, so 22 gives "two" but 12 and 112 give "many". The remaining counts
// take 1xK.
TEST_F(LocalizationTest, PluralFormsFollowTheLastDigits)
{
    addLanguage("EN", {{"K", "base"},
                       {"1K", "one"},
                       {"2K", "two"},
                       {"3K", "three"},
                       {"x1K", "x-one"},
                       {"1xK", "many"},
                       {"BARE", "bare"}});
    Localization localization(kRoot, "EN");
    localization.setLanguage("EN", m_charset);

    // Without a process-wide instance every variant counts as missing.
    EXPECT_EQ(localization.getPluralText("K", 1), "K");
    // Variants are looked up through the process-wide instance even though the method is called on
    // this object, so the object has to be registered before any variant can be found.
    Localization::setInstance(&localization);

    // INT_MIN is in the table because it has no positive counterpart in int, so simply negating
    // the count would overflow. It ends in 48 and INT_MAX in 47, hence "many" for both.
    const struct {
        int count;
        const char* text;
    } cases[] = {
        {1, "one"},     {2, "two"},    {3, "three"},  {5, "many"},    {0, "many"},       {11, "x-one"},
        {12, "many"},   {13, "many"},  {21, "x-one"}, {22, "two"},    {23, "three"},     {101, "one"},
        {111, "x-one"}, {112, "many"}, {-1, "one"},   {-21, "x-one"}, {INT_MIN, "many"}, {INT_MAX, "many"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(localization.getPluralText("K", c.count), c.text) << c.count;
    }
    // BARE has no variants, so each count falls back to the text of the key itself. MISSING has
    // neither variants nor text and shows its key.
    for (int count : {0, 1, 2, 11, 21, 1000}) {
        EXPECT_EQ(localization.getPluralText("BARE", count), "bare") << count;
    }
    EXPECT_EQ(localization.getPluralText("MISSING", 3), "MISSING");
}

TEST_F(LocalizationTest, RandomTextsDrawFromKeysWithThePrefix)
{
    // The two last keys stand just outside the range: MESSAGEBOX_EXIT_GAMF sorts right after the
    // keys with the prefix, and MESSAGEBOX_EXIT is shorter than the prefix. The key equal to the
    // prefix belongs to the range.
    addLanguage("EN", {{"MESSAGEBOX_EXIT_GAME", "a"},
                       {"MESSAGEBOX_EXIT_GAME_2", "b"},
                       {"MESSAGEBOX_EXIT_GAME_3", "c"},
                       {"MESSAGEBOX_EXIT_GAMF", "not me"},
                       {"MESSAGEBOX_EXIT", "nor me"}});
    Localization localization(kRoot, "EN");
    localization.setLanguage("EN", m_charset);

    // A fixed seed makes the draws repeatable. With three candidates, 200 rounds leave practically
    // no chance that one of them never turns up, so the sets can be compared for equality.
    Random::seed(7);
    std::set<std::string> keys;
    std::set<std::string> texts;
    for (int i = 0; i < 200; ++i) {
        keys.insert(localization.randomKeyWithPrefix("MESSAGEBOX_EXIT_GAME"));
        texts.insert(localization.getRandomText("MESSAGEBOX_EXIT_GAME"));
    }
    EXPECT_EQ(keys,
              (std::set<std::string>{"MESSAGEBOX_EXIT_GAME", "MESSAGEBOX_EXIT_GAME_2", "MESSAGEBOX_EXIT_GAME_3"}));
    EXPECT_EQ(texts, (std::set<std::string>{"a", "b", "c"}));

    // When no key has the prefix the result is empty for the text as well; unlike getText(),
    // getRandomText() does not show the prefix in its place.
    EXPECT_EQ(localization.randomKeyWithPrefix("NOTIFY_HINT_"), "");
    EXPECT_EQ(localization.getRandomText("NOTIFY_HINT_"), "");
    EXPECT_EQ(localization.randomKeyWithPrefix("ZZZ"), "");
    std::set<std::string> all;
    for (int i = 0; i < 300; ++i) {
        // The empty prefix fits every key, so all five of the table must come up.
        all.insert(localization.randomKeyWithPrefix(""));
    }
    EXPECT_EQ(all.size(), 5u);
}

TEST_F(LocalizationTest, LetterTableAndSortOrderReloadWithEachFolder)
{
    addLanguage("DE", {{"A", "a"}});
    // ß is listed twice and the later entry wins, so "groß" becomes "grosz" and not "gross". Ranks
    // follow the order of the SortOrder elements and not the alphabet: b gets 0 and a gets 1.
    setFile("DE/alphabet.xml", "<Alphabet lexical_order=\"false\">"
                               "<Letter name=\"Ä\">A</Letter><Letter name=\"ß\">ss</Letter>"
                               "<Letter name=\"ß\">sz</Letter>"
                               "<SortOrder>b</SortOrder><SortOrder>a</SortOrder></Alphabet>");
    addLanguage("EN", {{"A", "a"}});
    Localization localization(kRoot, "EN");
    localization.setLanguage("DE", m_charset);
    EXPECT_EQ(localization.mapLetters("Äpfel groß"), "Apfel grosz");
    EXPECT_EQ(localization.mapLetters("plain"), "plain");
    // A cut-off sequence at the end is copied as it is.
    EXPECT_EQ(localization.mapLetters(std::string("Ä\xC3")), std::string("A\xC3"));
    EXPECT_FALSE(localization.sortOrder().lexicalOrder());
    EXPECT_EQ(localization.sortOrder().ranks(), (std::map<std::string, int>{{"b", 0}, {"a", 1}}));
    EXPECT_EQ(localization.getText("A"), "a"); // alphabet.xml is no string table

    // EN has no alphabet.xml. The letter table must come out empty and the order lexical again, or
    // German rules would leak into English.
    localization.setLanguage("EN", m_charset);
    EXPECT_EQ(localization.mapLetters("Ä"), "Ä");
    EXPECT_TRUE(localization.sortOrder().lexicalOrder());
}

// Reading a folder ahead changes nothing that shows; the next setLanguage to that folder takes
// what was read (the same as reading it then) without reading the files again.
TEST_F(LocalizationTest, ReadAheadShowsNothingEarlyAndIsTakenWithoutReadingAgain)
{
    addLanguage("EN", {{"A", "a"}, {"ONLY_EN", "e"}});
    setFile("EN/knowledge.xml", "<Links><String name=\"Fire\">http://en/fire</String></Links>");
    addLanguage("DE", {{"A", "ä"}, {"IS_RTL", "1"}});
    setFile("DE/knowledge.xml", "<Links><String name=\"Fire\">http://de/feuer</String></Links>");
    setFile("DE/alphabet.xml", "<Alphabet lexical_order=\"false\"><Letter name=\"Ä\">A</Letter>"
                               "<SortOrder>b</SortOrder><SortOrder>a</SortOrder></Alphabet>");
    Localization localization(kRoot, "EN");
    localization.setLanguage("EN", m_charset);
    // The earlier listing has already read this file to check the marker, so the test counts from
    // here and not from zero.
    const int tableReads = m_device->readCount(kRoot + "/DE/interface.xml");

    localization.prepareLanguage("de");
    EXPECT_EQ(m_device->readCount(kRoot + "/DE/interface.xml"), tableReads + 1);
    // How often one load reads the alphabet is not fixed here, only that it happens; the later
    // check asks for no further read.
    const int alphabetReads = m_device->readCount(kRoot + "/DE/alphabet.xml");
    EXPECT_GT(alphabetReads, 0);
    EXPECT_EQ(localization.getText("A"), "a");
    EXPECT_EQ(localization.getLink("Fire"), "http://en/fire");
    EXPECT_EQ(localization.mapLetters("Ä"), "Ä");
    EXPECT_TRUE(localization.sortOrder().lexicalOrder());
    EXPECT_FALSE(localization.isRightToLeft());
    EXPECT_EQ(localization.currentLanguage(), "EN");

    // Both this set and the direct one start with "z", so the comparison also covers what happens
    // to characters already collected. prepareLanguage() takes no CharsetRetriever, so
    // setLanguage() has to hand over the characters that were read ahead.
    CharsetRetriever charset;
    charset.addUtf8CharsToSet("z");
    localization.setLanguage("DE", charset);
    EXPECT_EQ(m_device->readCount(kRoot + "/DE/interface.xml"), tableReads + 1);
    EXPECT_EQ(m_device->readCount(kRoot + "/DE/alphabet.xml"), alphabetReads);

    CharsetRetriever direct;
    direct.addUtf8CharsToSet("z");
    // A second object loads DE with nothing read ahead and serves as the yardstick. ONLY_EN is
    // among the compared keys because it must be gone in both.
    Localization reference(kRoot, "EN");
    reference.setLanguage("DE", direct);
    EXPECT_EQ(charset.chars(), direct.chars());
    for (const std::string key : {"A", "ONLY_EN", "IS_RTL"})
        EXPECT_EQ(localization.getText(key), reference.getText(key)) << key;
    EXPECT_EQ(localization.getLink("Fire"), "http://de/feuer");
    EXPECT_EQ(localization.mapLetters("Ä"), "A");
    EXPECT_EQ(localization.sortOrder().ranks(), reference.sortOrder().ranks());
    EXPECT_FALSE(localization.sortOrder().lexicalOrder());
    EXPECT_TRUE(localization.isRightToLeft());
}

// The read ahead runs off the main thread while the current language shows: it never lends
// out the tables in use, not even while its files are read.
TEST_F(LocalizationTest, ReadAheadLeavesTheTablesInUseAloneWhileItReads)
{
    addLanguage("EN", {{"A", "a"}});
    setFile("EN/knowledge.xml", "<Links><String name=\"Fire\">http://en/fire</String></Links>");
    setFile("EN/alphabet.xml", "<Alphabet lexical_order=\"false\"><Letter name=\"Ä\">A</Letter>"
                               "<SortOrder>a</SortOrder></Alphabet>");
    addLanguage("DE", {{"A", "ä"}});
    setFile("DE/knowledge.xml", "<Links><String name=\"Fire\">http://de/feuer</String></Links>");
    Localization localization(kRoot, "EN");
    localization.setLanguage("EN", m_charset);

    int looks = 0;
    // The hook runs in the middle of a read, which is the moment when a loader that borrowed the
    // live tables would show them half filled. The rfind() at position 0 is a prefix test: reads
    // outside the DE folder are ignored.
    m_device->onRead = [&](const std::string& path) {
        if (path.rfind(kRoot + "/DE/", 0) != 0)
            return;
        ++looks;
        EXPECT_EQ(localization.getLink("Fire"), "http://en/fire") << path;
        EXPECT_EQ(localization.mapLetters("Ä"), "A") << path;
        EXPECT_FALSE(localization.sortOrder().lexicalOrder()) << path;
        EXPECT_EQ(localization.sortOrder().ranks(), (std::map<std::string, int>{{"a", 0}})) << path;
    };
    localization.prepareLanguage("DE");
    // The hook expects the English tables and refers to locals of this test, so it is removed
    // before setLanguage() changes what is shown.
    m_device->onRead = nullptr;
    // Guards against a hook that never ran, in which case the expectations inside it would have
    // checked nothing.
    EXPECT_GT(looks, 0);

    // DE has no alphabet of its own: as when read directly, the ranks stay and the order is lexical.
    localization.setLanguage("DE", m_charset);
    EXPECT_EQ(localization.getLink("Fire"), "http://de/feuer");
    EXPECT_EQ(localization.mapLetters("Ä"), "Ä");
    EXPECT_TRUE(localization.sortOrder().lexicalOrder());
    EXPECT_EQ(localization.sortOrder().ranks(), (std::map<std::string, int>{{"a", 0}}));
}

// What was read ahead for one folder is never taken for another, and is dropped by the next
// setLanguage or a new listing: a later load reads the files again.
TEST_F(LocalizationTest, ReadAheadIsTakenOnlyForItsFolderAndOnlyOnce)
{
    addLanguage("EN", {{"A", "a"}});
    addLanguage("DE", {{"A", "ä"}});
    // Inside this test the name hides the helper function table().
    const std::string table = kRoot + "/DE/interface.xml";
    const struct {
        const char* name;
        // The step that runs between reading ahead and loading; each of them must make the object
        // drop what it read.
        std::function<void(Localization&, CharsetRetriever&)> between;
    } cases[] = {
        {"another language loads first",
         [](Localization& localization, CharsetRetriever& charset) { localization.setLanguage("EN", charset); }},
        {"the folders are listed again",
         [](Localization& localization, CharsetRetriever&) { (void)localization.listLanguages(true); }},
        {"the root is set again",
         [](Localization& localization, CharsetRetriever&) { localization.setRootFolder(kRoot); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Localization localization(kRoot, "EN");
        localization.prepareLanguage("DE");
        c.between(localization, m_charset);
        // Counted after the step, because listing again also reads interface.xml to check the
        // marker. From here only the load may add a read, and it must add exactly one: no increase
        // would mean the dropped data was still used.
        const int before = m_device->readCount(table);
        localization.setLanguage("DE", m_charset);
        EXPECT_EQ(m_device->readCount(table), before + 1);
        EXPECT_EQ(localization.getText("A"), "ä");
    }
}

// The letters of the keys, such as Q and Z, must not appear, and the "a" found in both texts
// counts once. toString() joins the set in byte order, where the lead bytes 0x61, 0xC3, 0xE2 and
// 0xF0 rise with the length of the sequence.
TEST_F(LocalizationTest, CollectsCharactersOfTextsNotKeys)
{
    addLanguage("EN", {{"KEY_Q", "aé€"}, {"KEY_Z", "a😀"}});
    Localization localization(kRoot, "EN");
    localization.setLanguage("EN", m_charset);
    EXPECT_EQ(m_charset.chars(), (std::set<std::string>{"a", "é", "€", "😀"}));
    EXPECT_EQ(m_charset.toString(), "aé€😀");
}

// The lead byte alone decides how many bytes form a piece: 0xF8 takes five and 0xFC six, although
// current UTF-8 ends at four. Bytes that cannot lead, such as 0x80 and 0xFE, stand alone so that
// the scan still advances. 0xE2 announces three bytes, and when only two are left they form one
// shorter piece without reading past the end.
TEST(CharsetRetrieverTest, CutsTextsByLeadByteLength)
{
    const struct {
        const char* name;
        std::string text;
        std::set<std::string> chars;
    } cases[] = {
        {"ascii", "abca", {"a", "b", "c"}},
        {"two three four", "ж€😀", {"ж", "€", "😀"}},
        {"stray continuation byte is one", "\x80z", {"\x80", "z"}},
        {"five and six byte leads",
         "\xF8\x80\x80\x80\x80\xFC\x80\x80\x80\x80\x80",
         {"\xF8\x80\x80\x80\x80", "\xFC\x80\x80\x80\x80\x80"}},
        {"sequence cut at the end", "a\xE2\x82", {"a", "\xE2\x82"}},
        {"invalid lead 0xFE is one", "\xFE", {"\xFE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CharsetRetriever charset;
        charset.addUtf8CharsToSet(c.text);
        EXPECT_EQ(charset.chars(), c.chars);
    }
    CharsetRetriever charset;
    charset.addUtf8CharsToSet("ba");
    EXPECT_EQ(charset.toString(), "ab");
    charset.clear();
    EXPECT_EQ(charset.toString(), "");
}

TEST(StripBreakMarksTest, RemovesEveryBar)
{
    EXPECT_EQ(stripBreakMarks("Wa|ter|"), "Water");
    EXPECT_EQ(stripBreakMarks("||"), "");
    EXPECT_EQ(stripBreakMarks("plain"), "plain");
}

TEST_F(LocalizationTest, ProcessWideInstanceFeedsTimeSpans)
{
    addLanguage("EN", {{"FORMAT_TIME_SECONDS", "{4} sec"}});
    Localization localization(kRoot, "EN");
    localization.setLanguage("EN", m_charset);
    Localization::setInstance(&localization);
    EXPECT_EQ(Localization::instance(), &localization);
    // No Localization is passed in: the format text comes from the process-wide instance at the
    // time of the call. The 7 fills {4}; once the instance is cleared the key itself is used as
    // the format and, having no placeholder, comes out unchanged.
    EXPECT_EQ(formatTimeSpan(timeFormat, 7, 0), "7 sec");
    Localization::setInstance(nullptr);
    EXPECT_EQ(formatTimeSpan(timeFormat, 7, 0), "FORMAT_TIME_SECONDS");
}

// A translation is data: used as a printf format it must not read arguments it was not given.
TEST_F(LocalizationTest, TranslationUsedAsFormatCannotReadMissingArguments)
{
    addLanguage("EN", {{"SWITCHED_TO_EPISODE", "Now: %s, %s, %d"}, {"COUNT", "%d items"}, {"WRITE", "%s%n%s%p"}});
    Localization localization(kRoot, "EN");
    localization.setLanguage("EN", m_charset);
    // One argument is given, so the first %s takes "Lava" and the conversions after it are copied
    // as they stand. In COUNT the %d does not fit a text argument and is left alone too.
    EXPECT_EQ(ofFormatStringChecked(localization.getText("SWITCHED_TO_EPISODE").c_str(), "Lava"), "Now: Lava, %s, %d");
    EXPECT_EQ(ofFormatStringChecked(localization.getText("COUNT").c_str(), "Lava"), "%d items");
    // Only the start is compared, so the test leaves open how the conversions after the first %s
    // are written. In plain printf, %n would store through a pointer argument, and none is passed
    // here.
    EXPECT_EQ(ofFormatStringChecked(localization.getText("WRITE").c_str(), "Lava").rfind("Lava", 0), 0u);
}

// The keys of every string table in a language folder of the fake device.
std::set<std::string> tableKeys(const FakeDevice& device, const std::string& folder)
{
    std::set<std::string> keys;
    for (const auto& [path, content] : device.files()) {
        const std::string name = path.substr(path.rfind('/') + 1);
        // The slash after the folder keeps a folder whose name merely starts the same from
        // matching. The alphabet and the links are left out, as their entries are not texts.
        if (path.compare(0, folder.size() + 1, folder + "/") != 0 || name.find(".xml") == std::string::npos ||
            name == "alphabet.xml" || name == "knowledge.xml") {
            continue;
        }
        TiXmlDocument document;
        document.Parse(content.c_str(), nullptr, TIXML_ENCODING_UTF8);
        EXPECT_FALSE(document.Error()) << path;
        // The expectations do not stop the function, so a broken file gets here with a root that
        // may be null; the loop condition allows for that.
        const TiXmlElement* root = document.RootElement();
        EXPECT_TRUE(root && root->ValueStr() == "Localization") << path;
        for (const TiXmlElement* entry = root ? root->FirstChildElement("String") : nullptr; entry;
             entry = entry->NextSiblingElement("String")) {
            keys.insert(entry->Attribute("name") ? entry->Attribute("name") : "");
        }
    }
    return keys;
}

// The shipped tables: every language loads, holds the same keys, and its formats fit.
TEST(LocalizationContentTest, ShippedLanguagesAreCompleteAndWellFormed)
{
    auto& device = FakeDevice::install();
    // Copies the real resources under the same root the other tests use. This is a plain TEST
    // without the fixture, so it installs the device itself and clears it at the end.
    device.addFilesFrom(testsupport::resourcesDir() / "localization", kRoot);
    Localization localization(kRoot, "EN");
    const std::set<std::string> languages = localization.listLanguages();
    ASSERT_EQ(languages, (std::set<std::string>{"DE", "EN"}));

    // Comparing the languages with each other would not notice a key missing from all of them.
    // This list does: each key must be present in every shipped language.
    const std::set<std::string> usedKeys = {"MESSAGEBOX_YES",
                                            "MESSAGEBOX_NO",
                                            "MESSAGEBOX_CANCEL",
                                            "MESSAGEBOX_CONTINUE",
                                            "DISMISS",
                                            "MESSAGEBOX_EXIT_GAME",
                                            "RESET_CONFIRM",
                                            "MESSAGEBOX_RESTORE_INAPPS",
                                            "MESSAGEBOX_RESTORE_INAPPS_OK",
                                            "MESSAGEBOX_RESTORE_INAPPS_CANCEL",
                                            "MESSAGEBOX_SET_BONUSES_ON",
                                            "MESSAGEBOX_SET_BONUSES_OFF",
                                            "MESSAGEBOX_QUEST_FAILED",
                                            "MESSAGEBOX_QUEST_FAILED_OK",
                                            "BUY_THIS_INAPP",
                                            "ENOUGH_MANA",
                                            "SHOP_NO_MANA",
                                            "SWITCHED_TO_EPISODE",
                                            "W8_SHARE_INVITE_DESCRIPTION",
                                            "IS_RTL",
                                            "FORMAT_TIME_DAYS_HOURS",
                                            "FORMAT_TIME_HOURS_MINUTES",
                                            "FORMAT_TIME_MINUTES_SECONDS",
                                            "FORMAT_TIME_SECONDS",
                                            "FORMAT_TIME_DAYS_HOURS_LEFT",
                                            "FORMAT_TIME_HOURS_MINUTES_LEFT",
                                            "FORMAT_TIME_MINUTES_SECONDS_LEFT",
                                            "FORMAT_TIME_SECONDS_LEFT"};
    // The host's preferred language, through the shipped substitutions.
    const struct {
        const char* preferred;
        const char* resolved;
    } hostCases[] = {{"de", "DE"}, {"en", "EN"}, {"gsw", "DE"}, {"lb", "DE"}, {"fr", "EN"}};
    for (const auto& c : hostCases) {
        device.preferredLanguages = {c.preferred};
        // A new object for each preferred language, since the first detection would otherwise
        // answer for the rest.
        Localization detecting(kRoot, "EN");
        EXPECT_EQ(detecting.resolveLanguage("AUTO"), c.resolved) << c.preferred;
    }

    const std::set<std::string> englishKeys = tableKeys(device, kRoot + "/EN");
    for (const std::string& code : languages) {
        SCOPED_TRACE(code);
        Localization reader(kRoot, "EN");
        CharsetRetriever charset;
        reader.setLanguage(code, charset);
        const std::set<std::string> keys = tableKeys(device, kRoot + "/" + code);
        EXPECT_EQ(keys, englishKeys);
        for (const std::string& key : keys) {
            // With true as the second argument a missing key and an empty text both give "", so
            // this one check rules out both.
            EXPECT_NE(reader.getText(key, true), "") << key;
        }
        for (const std::string& key : usedKeys) {
            EXPECT_EQ(keys.count(key), 1u) << key;
        }
        EXPECT_FALSE(reader.isRightToLeft());
        // Needs at least one hint key with a text in each language, as no match gives "".
        EXPECT_NE(reader.getRandomText("NOTIFY_HINT_"), "");
        EXPECT_NE(reader.getLink("Fire"), "");
        // The episode switch passes one text argument.
        const std::string switched = ofFormatStringChecked(reader.getText("SWITCHED_TO_EPISODE").c_str(), "EPISODE");
        EXPECT_NE(switched.find("EPISODE"), std::string::npos);
        // Conversions without an argument are copied through, so a '%' left over means that the
        // translation asks for more than the one text it gets.
        EXPECT_EQ(switched.find('%'), std::string::npos);
        EXPECT_EQ(reader.currentLanguageFolder(), kRoot + "/" + code);
    }
    Device::setInstance(nullptr);
}

} // namespace
