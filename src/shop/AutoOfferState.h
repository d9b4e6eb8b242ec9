#pragma once

#include "core/device/XmlSaveFile.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class TiXmlElement;

// A recorded automatic sale: it runs while start <= now <= end.
struct OfferTime {
    std::int64_t timeStart = 0;
    std::int64_t timeEnd = 0;
};
using OfferTimes = std::map<std::string, OfferTime>;

// A sale preset of "data/auto_offers_presets.xml".
struct OfferPreset {
    std::int64_t period = 0; // 0: never starts
    bool repeat = false;
    std::string saleKey;    // "inapp_info_id": the offer key the sale concerns
    std::int32_t kind = -1; // 0 "discount", 1 "inapp_discount_x2", 2 "inapp_mana_x2", else -1
};
using OfferPresets = std::map<std::string, OfferPreset>;

// Reads every "Offer" of the presets text; a later id replaces an earlier one. Bad numbers
// are logged with `origin` and read as 0; a text that is no XML gives none (logged).
OfferPresets parseOfferPresets(const std::string& text, const std::string& origin);
// The shared reader and writer of "auto_offers.xml", with its names for the log.
XmlSaveFile offerTimesFile();
// Reads every "Offer" of "auto_offers.xml" (64-bit times); text that does not load (not XML,
// not UTF-8) gives none, logged, and `parsed` tells.
OfferTimes parseOfferTimes(const std::string& text, const std::string& origin, bool* parsed = nullptr);
// Root "AutoOffers", an "Offer" with "id", "timeStart", "timeEnd" per sale.
std::unique_ptr<TiXmlElement> offerTimesElement(const OfferTimes& times);
// The element's print, tab-indented; a byte that is not UTF-8 is printed as U+FFFD.
std::string printOfferTimes(const OfferTimes& times);
