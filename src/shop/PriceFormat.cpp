/*
 * Splits a store price into prefix, number and suffix, and writes other amounts in that same
 * style. `formatPrice` first has `localize` move the amount up to a price point, then `format`
 * puts prefix, digits, separator and suffix together. The price points are loaded on demand:
 * `detectRegion` picks a folder from the currency marks, and `loadPriceTable` stores its file
 * under the joined prefix and suffix, so all objects with the same marks share one table.
 * `localize` may switch the separator, and with it the unit of the amount, so it has to run before
 * `format`.
 */
#include "shop/PriceFormat.h"

#include "core/app/Application.h"
#include "core/device/Device.h"
#include "core/localization/Localization.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlParse.h"

#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <set>

namespace {

constexpr const char* kRegionsFolder = "price_localization";
constexpr const char* kRegionFile = "prices.xml";
// More price points than any store uses in one currency.
constexpr std::size_t kMaxPrices = 1000;

using PriceTable = std::map<float, std::string>;

struct PriceRegions {
    // Regions are the sub-folders holding a "prices.xml"; prepared at the first use.
    Localization localization{std::string(), "EN"};
    bool prepared = false;
    // Keyed by prefix and suffix joined; the inner map goes from the price without its separator
    // to the text in the file, 99 to "0.99". An entry is never empty.
    std::map<std::string, PriceTable> tables;
    // Files already reported: a broken file is read again at every call, logged once.
    std::set<std::string> reported;
};

PriceRegions& regions()
{
    static PriceRegions instance;
    return instance;
}

// Logs once per file and run.
bool firstReport(const std::string& path)
{
    return regions().reported.insert(path).second;
}

// Prices pass through single-precision floats, which round the largest values up past the
// range of an unsigned integer.
unsigned toUnsigned(float value)
{
    return value >= 4294967296.0f ? UINT_MAX : static_cast<unsigned>(value);
}

// Separators are left out on purpose: the constructor needs only the first and last of these
// characters, and a separator between them falls inside the number anyway.
bool isNumberChar(char c)
{
    return c == '+' || c == '-' || (c >= '0' && c <= '9');
}

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// Whether a price point of a table is written with decimals: "0.99", "0:99", or a comma
// before the last two digits ("0,99"); "1,200" holds a thousands mark, no decimals.
bool hasDecimals(const std::string& price)
{
    if (contains(price, ".") || contains(price, ":"))
        return true;
    const std::size_t comma = price.rfind(',');
    return comma != std::string::npos && comma + 3 == price.size();
}

// One currency mark and the region it stands for. With `exact` the trimmed prefix or suffix must
// equal the mark, otherwise containing it is enough. Marks are UTF-8 bytes.
struct RegionRule {
    enum class Part { Prefix, Suffix };
    Part part;
    const char* mark;
    bool exact;
    const char* region;
};

// Tried in order; a later match replaces an earlier one ("CN¥" matches "¥" first). The
// South African "R" is matched only alone: "RUB", "SAR" or "IDR" keep their own regions.
constexpr RegionRule kRegionRules[] = {
    {RegionRule::Part::Prefix, "$", true, "en"},
    {RegionRule::Part::Suffix, "\xD1\x80", false, "ru"},
    {RegionRule::Part::Prefix, "RUB", false, "ru"},
    {RegionRule::Part::Suffix, "\xE2\x82\xAC", false, "de"},
    {RegionRule::Part::Prefix, "\xC2\xA3", false, "uk"},
    {RegionRule::Part::Prefix, "\xC2\xA5", false, "ja"},
    {RegionRule::Part::Prefix, "CN\xC2\xA5", false, "zh-Hans"},
    {RegionRule::Part::Prefix, "\xE2\x82\xAA", false, "is"},
    {RegionRule::Part::Prefix, "AED", false, "uae"},
    {RegionRule::Part::Prefix, "SAR", false, "sa"},
    {RegionRule::Part::Prefix, "IDR", false, "id"},
    {RegionRule::Part::Prefix, "\xE2\x82\xA8", false, "in"},
    {RegionRule::Part::Prefix, "R", true, "za"},
    {RegionRule::Part::Suffix, "TRY", false, "tr"},
    {RegionRule::Part::Prefix, "NT$", false, "tw"},
    {RegionRule::Part::Suffix, "DKK", false, "dk"},
    {RegionRule::Part::Suffix, "kr", false, "sv"},
    {RegionRule::Part::Prefix, "NOK", false, "no"},
    {RegionRule::Part::Prefix, "CHF", false, "ch"},
};

PriceRegions& preparedRegions()
{
    PriceRegions& state = regions();
    if (!state.prepared) {
        // Set once for the process; `forgetRegions` clears it so that the root folder is looked up
        // again.
        state.prepared = true;
        state.localization.setMarkerFile(kRegionFile);
        Application* application = Application::instance();
        state.localization.setRootFolder(application != nullptr ? application->resourcePath(kRegionsFolder)
                                                                : std::string(kRegionsFolder));
    }
    return state;
}

} // namespace

PriceFormat::PriceFormat(const std::string& storePrice)
{
    std::size_t first = std::string::npos;
    std::size_t last = std::string::npos;
    for (std::size_t i = 0; i < storePrice.size(); ++i) {
        if (isNumberChar(storePrice[i])) {
            if (first == std::string::npos)
                first = i;
            last = i;
        }
    }
    // A text without digits is kept whole as the suffix. The length check below then fails, so it
    // gets no separator either.
    if (first == std::string::npos) {
        m_suffix = storePrice;
    } else {
        m_prefix = storePrice.substr(0, first);
        m_suffix = storePrice.substr(last + 1);
    }
    const std::size_t candidate =
        last == std::string::npos ? storePrice.find_last_of(",.:") : storePrice.find_last_of(",.:", last);
    // At most two digits stand between a decimal separator and the suffix; "$1,299" has none.
    const std::size_t size = storePrice.size();
    // The first length check keeps the unsigned subtraction from wrapping on short texts. "1,99 €"
    // has 8 bytes with a suffix of 4, so a separator may start at 8 - 4 - 3 = 1, and the comma at
    // 1 is taken. "$1,299" has 6 bytes and no suffix, so the limit is 3 and the comma at 2 is
    // refused.
    if (candidate != std::string::npos && m_suffix.size() + 3 <= size && candidate >= size - m_suffix.size() - 3)
        m_separator = storePrice.substr(candidate, 1);
    preparedRegions();
}

std::string PriceFormat::formatPrice(unsigned value)
{
    if (value == 0)
        return "---";
    // The nested call makes `localize` settle `m_separator` before `format` reads it. The float
    // step rounds amounts above 16777216 to the nearest value a float can hold.
    return format(toUnsigned(static_cast<float>(localize(value))));
}

std::string PriceFormat::detectRegion() const
{
    PriceRegions& state = preparedRegions();
    std::string folder;
    for (const RegionRule& rule : kRegionRules) {
        const bool prefixRule = rule.part == RegionRule::Part::Prefix;
        // The other side stays empty for every rule.
        const std::string& own = prefixRule ? m_prefix : m_suffix;
        const std::string& other = prefixRule ? m_suffix : m_prefix;
        // A price with marks on both sides of the number matches no rule and gets no region.
        if (!other.empty())
            continue;
        // Trimming lets "$ " pass as "$", while "US$" fails the exact rule and so does not become
        // "en".
        const bool matches = rule.exact ? trim(own) == rule.mark : contains(own, rule.mark);
        if (!matches)
            continue;
        // A region without a folder gives none, not the language the device prefers.
        const std::set<std::string> known = state.localization.listLanguages();
        // A later match overwrites even with an empty result: "CN¥" without a "zh-Hans" folder
        // ends with no region instead of staying with "ja".
        folder =
            known.count(toUpper(rule.region)) != 0 ? state.localization.languageFolder(rule.region) : std::string();
    }
    return folder;
}

void PriceFormat::loadPriceTable(const std::string& path, const std::string& key)
{
    Device* device = Device::instance();
    std::string content;
    if (device == nullptr || !device->readResourceFile(path, content)) {
        if (firstReport(path))
            ofLog(OF_WARNING, "Price file %s cannot be read; prices stay as the store gave them.", path.c_str());
        return;
    }
    TiXmlDocument document;
    const bool parsed = parseXml(document, content);
    const TiXmlElement* root = parsed ? document.FirstChildElement("Prices") : nullptr;
    if (root == nullptr) {
        if (firstReport(path))
            ofLog(OF_ERROR, "Price file %s holds no \"Prices\" element; prices stay as the store gave them.",
                  path.c_str());
        return;
    }
    // Filled aside and stored only when it holds a price, so a bad file cannot wipe a table loaded
    // before.
    PriceTable table;
    std::size_t count = 0;
    for (const TiXmlElement* price = root->FirstChildElement("Price"); price != nullptr;
         price = price->NextSiblingElement("Price")) {
        // Counts the elements read, skipped ones included.
        if (++count > kMaxPrices) {
            if (firstReport(path))
                ofLog(OF_ERROR, "Price file %s holds more than %zu prices; the rest are ignored.", path.c_str(),
                      kMaxPrices);
            break;
        }
        const char* raw = price->GetText();
        const std::string text = raw != nullptr ? raw : "";
        std::string number = text;
        // Only the first separator goes: "0.99" becomes 99 and "1,200" becomes 1200, but
        // "1,234.56" keeps its point and is skipped as no number.
        const std::size_t mark = number.find_first_of(".,:");
        if (mark != std::string::npos)
            number.erase(mark, 1);
        const bool digitsOnly = !number.empty() && number.find_first_not_of("0123456789") == std::string::npos;
        const std::optional<std::uint32_t> value = digitsOnly ? readNumber<std::uint32_t>(number) : std::nullopt;
        if (!value) {
            // The text is part of the report key, so each bad price of a file is logged once,
            // apart from the reports about the file itself.
            if (firstReport(path + "\n" + text))
                ofLog(OF_ERROR, "Price file %s: \"%s\" is no price; it is skipped.", path.c_str(), text.c_str());
            continue;
        }
        // A repeated price replaces the earlier text. Large prices that round to the same float
        // share one entry.
        table[static_cast<float>(*value)] = text;
    }
    if (!table.empty())
        regions().tables[key] = std::move(table);
}

// Objects that already exist keep their prefix, suffix and separator; their next `localize` loads
// the table again.
void PriceFormat::forgetRegions()
{
    PriceRegions& state = regions();
    state.tables.clear();
    state.reported.clear();
    state.prepared = false;
}

unsigned PriceFormat::localize(unsigned value)
{
    PriceRegions& state = preparedRegions();
    const std::string key = m_prefix + m_suffix;
    auto found = state.tables.find(key);
    // A failed load stores nothing, so the value comes back unchanged and the next call tries
    // again.
    if (found == state.tables.end()) {
        const std::string folder = detectRegion();
        if (!folder.empty())
            loadPriceTable(folder + "/" + kRegionFile, key);
        found = state.tables.find(key);
        if (found == state.tables.end())
            return value;
    }
    const PriceTable& table = found->second;
    // Safe to dereference because `loadPriceTable` stores no empty table. This lowest price point
    // decides for the whole table whether prices are written with decimals.
    const std::string& first = table.begin()->second;
    // The store wrote whole units but the table has decimals: with a first point of "0.99", 5
    // becomes 500 and is written with a point, or with a colon for "kr". The separator stays with
    // the object, so later calls take their values in hundredths.
    if (m_separator.empty() && hasDecimals(first)) {
        // Saturates rather than wrapping to a tiny price.
        value = value > UINT_MAX / 100 ? UINT_MAX : value * 100;
        m_separator = contains(m_suffix, "kr") ? ":" : ".";
    }
    // The opposite case: 19900 with a separator becomes 199 when the first point is "120". It
    // cannot follow the branch above, which requires a first point with decimals.
    if (!m_separator.empty() && m_separator.find_first_of(":.,") != std::string::npos && !hasDecimals(first)) {
        m_separator.clear();
        value /= 100;
    }
    // Strictly above, so a value that is itself a price point moves on: with points 199 and 299,
    // 199 gives 299.
    const auto above = table.upper_bound(static_cast<float>(value));
    return above != table.end() ? toUnsigned(above->first) : value;
}

std::string PriceFormat::format(unsigned value) const
{
    // With a separator the last two digits are the decimals: 1299 in the style of "$1.99" gives
    // "$12.99", without one "$1,299".
    const bool decimals = !m_separator.empty() && m_separator.find_first_of(",.:") != std::string::npos;
    const unsigned whole = decimals ? value / 100 : value;
    std::string number;
    if (whole < 1000) {
        number = ofFormatString("%s%u", m_prefix.c_str(), whole);
    } else {
        // One thousands group only: 1234567 is written as 1234 and 567.
        const char* thousands = contains(m_suffix, "\xD1\x80") ? " " : ",";
        // The zero padding keeps 1005 from becoming "1,5"; the decimals below are padded likewise,
        // so 205 gives "2.05".
        number = ofFormatString("%s%u%s%03u", m_prefix.c_str(), whole / 1000, thousands, whole % 1000);
    }
    if (!decimals)
        return number + m_suffix;
    return ofFormatString("%s%s%02u%s", number.c_str(), m_separator.c_str(), value % 100, m_suffix.c_str());
}
