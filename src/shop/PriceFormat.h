#pragma once

#include <string>

// The currency style of one store price text: what stands before and after the number and
// the decimal separator. Computed prices (an "old" price from pack sizes) are moved to the
// next price point the store uses in that currency and written in the same style. The
// price points come from "price_localization/<region>/prices.xml"; the region is guessed
// from the currency marks. Main thread only: the tables are process-wide and unlocked.
class PriceFormat {
public:
    explicit PriceFormat(const std::string& storePrice);

    // "---" for 0, else the localized value in the store's style. Values are in the
    // smallest unit when the style has a decimal separator (199 for 1.99), else whole units.
    std::string formatPrice(unsigned value);
    // The smallest price point above the value; the value itself without a table or above
    // every point. May change the separator to match how the table writes its prices.
    unsigned localize(unsigned value);
    std::string format(unsigned value) const;
    // The folder of the region the currency marks point to; "" when none or it has no folder.
    std::string detectRegion() const;

    // Reads a region file into the table under the key; a file without usable prices
    // leaves the table as it was.
    static void loadPriceTable(const std::string& path, const std::string& key);
    // Forgets the regions and tables, so that they are prepared again (tests, resource
    // folder changes).
    static void forgetRegions();

    const std::string& prefix() const { return m_prefix; }
    const std::string& suffix() const { return m_suffix; }
    const std::string& separator() const { return m_separator; }

private:
    std::string m_prefix;
    std::string m_suffix;
    std::string m_separator;
};
