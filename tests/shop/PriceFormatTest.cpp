/*
 * Checks how a price text from the store is taken apart and its style reused for other prices. The
 * constructor splits the text into prefix, suffix and decimal separator; format() writes a number
 * in that style, and formatPrice() first moves it to a price point from the region's table. The
 * currency mark picks the region, whose table is a file on the fake device. Tables outlive the
 * PriceFormat objects, so a test must set its files before it first asks for a price, and the
 * fixture calls forgetRegions() around each test.
 */
#include "shop/PriceFormat.h"
#include "core/app/Application.h"
#include "support/FakeDevice.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

namespace {

const char kEuro[] = "\xE2\x82\xAC";
// The mark ends in a full stop, which must stay in the suffix and not be taken for a decimal
// separator.
const char kRouble[] = "\xD1\x80.";

class PriceFormatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = &testsupport::FakeDevice::install();
        // Must match the start of the path that region() writes to, or the tables would not be
        // found.
        application.setResourceFolder("res");
        Application::setInstance(&application);
        PriceFormat::forgetRegions();
    }
    void TearDown() override
    {
        PriceFormat::forgetRegions();
        Application::setInstance(nullptr);
    }
    // Takes the Price elements as XML text and adds the root around them. Replacing a file does
    // not change a table already read; that takes forgetRegions().
    void region(const std::string& name, const std::string& prices)
    {
        device->setFile("res/price_localization/" + name + "/prices.xml", "<Prices>" + prices + "</Prices>");
    }

    testsupport::FakeDevice* device = nullptr;
    Application application;
};

TEST_F(PriceFormatTest, StoreTextsSplitIntoPrefixSuffixAndSeparator)
{
    // A mark counts as the separator when digits stand on both sides and it does not group
    // thousands: "1,99" gives a comma, while the comma of "$1,299" gives none. In "1." and ".5"
    // the point has digits on one side only and goes to the suffix or prefix. Text without digits
    // is all suffix.
    const struct {
        std::string text, prefix, suffix, separator;
    } cases[] = {
        {"$0.99", "$", "", "."},
        {std::string("1,99 ") + kEuro, "", std::string(" ") + kEuro, ","},
        {"$1,299", "$", "", ""},
        {"\xC2\xA5"
         "120",
         "\xC2\xA5", "", ""},
        {"CHF 1.00", "CHF ", "", "."},
        {std::string("99 ") + kRouble, "", std::string(" ") + kRouble, ""},
        {"free", "", "free", ""},
        {"", "", "", ""},
        {"1.", "", ".", ""},
        {".5", ".", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const PriceFormat format(c.text);
        EXPECT_EQ(format.prefix(), c.prefix);
        EXPECT_EQ(format.suffix(), c.suffix);
        EXPECT_EQ(format.separator(), c.separator);
    }
}

TEST_F(PriceFormatTest, ValuesAreWrittenInTheStoreStyle)
{
    // The store text sets the unit: with a separator the value is in hundredths, so 199 is "$1.99"
    // and 5 is padded to "$0.05"; without one it is whole units. Just one grouping mark is
    // written, before the last three whole digits, so 1234567 becomes "1234,567".
    const struct {
        std::string store;
        unsigned value;
        std::string text;
    } cases[] = {
        {"$0.99", 199, "$1.99"},
        {"$0.99", 123456, "$1,234.56"},
        {std::string("1,99 ") + kEuro, 1999, std::string("19,99 ") + kEuro},
        {std::string("99 ") + kRouble, 1500, std::string("1 500 ") + kRouble},
        {"\xC2\xA5"
         "120",
         1200,
         "\xC2\xA5"
         "1,200"},
        {"\xC2\xA5"
         "120",
         1234567,
         "\xC2\xA5"
         "1234,567"},
        {"$0.99", 5, "$0.05"},
        {"\xC2\xA5"
         "120",
         4000000000u,
         "\xC2\xA5"
         "4000000,000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.store + " " + std::to_string(c.value));
        EXPECT_EQ(PriceFormat(c.store).format(c.value), c.text);
    }
}

TEST_F(PriceFormatTest, RegionsFollowTheCurrencyMarks)
{
    for (const char* name : {"en", "ru", "de", "ja", "zh-Hans", "sa", "id", "za", "sv", "ch"})
        region(name, "<Price>1</Price>");
    // Marks are compared whole: "US$" gives no region although "$" has a folder, and the "CN" form
    // differs from the bare sign. The space in "R 12.99" makes no difference.
    const struct {
        std::string store;
        const char* region;
    } cases[] = {
        {"$0.99", "en"},
        {"US$0.99", ""},
        {std::string("99 ") + kRouble, "ru"},
        {"RUB 99", "ru"},
        {std::string("0,99 ") + kEuro, "de"},
        {"\xC2\xA5"
         "120",
         "ja"},
        {"CN\xC2\xA5"
         "6",
         "zh-Hans"},
        {"SAR 3.99", "sa"},
        {"IDR 15000", "id"},
        {"R12.99", "za"},
        {"R 12.99", "za"},
        {"12 kr", "sv"},
        {"CHF 1.00", "ch"},
        // A region without a folder gives none, not the device's language.
        {"\xC2\xA3"
         "0.79",
         ""},
        {"AED 3.69", ""},
        {"0.99", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.store);
        const std::string folder = PriceFormat(c.store).detectRegion();
        // An unknown region must give an empty string, not the bare parent folder.
        EXPECT_EQ(folder, *c.region ? std::string("res/price_localization/") + c.region : std::string());
    }
}

TEST_F(PriceFormatTest, ComputedPricesMoveToTheNextPricePoint)
{
    // The entries "bad" and "1.2.3" are not prices and must be skipped without spoiling the good
    // ones. In the "ja" table the comma of "1,200" groups thousands, so the point is 1200 and not
    // 1.2.
    region("en", "<Price>0.99</Price><Price>1.99</Price><Price>4.99</Price><Price>bad</Price><Price>1.2.3</Price>");
    region("de", "<Price>0,99</Price><Price>1,99</Price><Price>2,49</Price>");
    region("ja", "<Price>120</Price><Price>250</Price><Price>1,200</Price>");
    // The result is the first point strictly above the value: 150 lies between 99 and 199 and
    // gives "$1.99". For the whole-unit table, 13000 hundredths become 130, and the next point is
    // 250. Zero is no price and gives dashes.
    const struct {
        std::string store;
        unsigned value;
        std::string text;
    } cases[] = {
        {"$0.99", 150, "$1.99"},
        // Equal to a point: the next one above.
        {"$0.99", 199, "$4.99"},
        // Above every point: unchanged.
        {"$0.99", 600, "$6.00"},
        {"$0.99", 0, "---"},
        // The float on the way rounds this past the unsigned range: the largest value stays.
        {"$0.99", 4294967295u, "$42949,672.95"},
        {std::string("1,99 ") + kEuro, 200, std::string("2,49 ") + kEuro},
        // Whole-unit table, store text with decimals: divided by 100, no decimals.
        {"\xC2\xA5"
         "1.00",
         13000,
         "\xC2\xA5"
         "250"},
        {"\xC2\xA5"
         "120",
         300,
         "\xC2\xA5"
         "1,200"},
        // No table: as the store wrote it.
        {"CHF 1.00", 150, "CHF 1.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.store + " " + std::to_string(c.value));
        PriceFormat format(c.store);
        EXPECT_EQ(format.formatPrice(c.value), c.text);
    }
}

TEST_F(PriceFormatTest, WholeStoreTextsTakeDecimalsFromTheTable)
{
    // The store texts below have no decimals but the tables do, so the value is scaled by 100: 1
    // becomes 100, and the next point is 199; 10 becomes 1000, between 900 and 1200. The format
    // also takes over the table's separator, even a colon, which is why separator() is checked
    // after formatPrice().
    region("en", "<Price>0.99</Price><Price>1.99</Price>");
    region("sv", "<Price>9:00</Price><Price>12:00</Price>");
    PriceFormat dollars("$1");
    EXPECT_EQ(dollars.formatPrice(1), "$1.99");
    EXPECT_EQ(dollars.separator(), ".");
    PriceFormat crowns("10 kr");
    EXPECT_EQ(crowns.formatPrice(10), "12:00 kr");
}

TEST_F(PriceFormatTest, BrokenOrEmptyPriceFilesLeaveValuesAlone)
{
    // An empty file, an unclosed root, a wrong root, a text that is no number, and numbers below
    // zero or too large: none yields a usable point, so 150 stays "$1.50".
    const char* files[] = {"", "<Prices>", "<Other><Price>1</Price></Other>", "<Prices><Price>x</Price></Prices>",
                           "<Prices><Price>-1</Price><Price>99999999999</Price></Prices>"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        // Without this, a result kept from the previous file could answer for the next one.
        PriceFormat::forgetRegions();
        device->setFile("res/price_localization/en/prices.xml", file);
        PriceFormat format("$0.99");
        EXPECT_EQ(format.formatPrice(150), "$1.50");
    }
}

TEST_F(PriceFormatTest, ATableIsReadOncePerKey)
{
    region("en", "<Price>0.99</Price><Price>1.99</Price>");
    const std::string path = "res/price_localization/en/prices.xml";
    EXPECT_EQ(PriceFormat("$0.99").formatPrice(50), "$0.99");
    // Taken after the first price, so however many reads that needed, the second object must add
    // none.
    const int reads = device->readCount(path);
    EXPECT_EQ(PriceFormat("$0.99").formatPrice(60), "$0.99");
    EXPECT_EQ(device->readCount(path), reads);
}

} // namespace
