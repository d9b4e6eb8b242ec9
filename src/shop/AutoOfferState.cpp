/*
 * Turns the XML of the automatic offers into maps keyed by offer id, and the running times back
 * into XML. Presets are only read, while times are both read and written, with the same element
 * and attribute names on both sides. Missing attributes become empty strings or 0, so one
 * incomplete offer does not stop the rest from being read.
 */
#include "shop/AutoOfferState.h"

#include "core/device/XmlSaveFile.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"

#include <tinyxml.h>

namespace {

std::string attribute(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return value != nullptr ? value : "";
}

std::int64_t number(const TiXmlElement& element, const char* name, const std::string& origin)
{
    const std::string text = attribute(element, name);
    // An absent or empty attribute is an ordinary 0 and does not reach the number reader, so it
    // leaves no message in the log.
    if (text.empty())
        return 0;
    return readNumberOr<std::int64_t>(text, 0, NumberSource{origin, name});
}

const TiXmlElement* rootOf(TiXmlDocument& document, const std::string& text, const std::string& origin)
{
    const bool parsed = parseXml(document, text, TIXML_DEFAULT_ENCODING);
    // The returned element belongs to the caller's document and is valid only as long as that
    // document lives.
    const TiXmlElement* root = document.RootElement();
    if (!parsed || root == nullptr) {
        ofLog(OF_ERROR, "Automatic offers: \"%s\" is no XML document (%s); it is left out", origin.c_str(),
              document.ErrorDesc());
        return nullptr;
    }
    return root;
}

} // namespace

OfferPresets parseOfferPresets(const std::string& text, const std::string& origin)
{
    OfferPresets presets;
    TiXmlDocument document;
    const TiXmlElement* root = rootOf(document, text, origin);
    if (root == nullptr)
        return presets;
    for (const TiXmlElement* offer = root->FirstChildElement("Offer"); offer != nullptr;
         offer = offer->NextSiblingElement("Offer")) {
        OfferPreset preset;
        preset.period = number(*offer, "period", origin);
        if (preset.period < 0) {
            ofLog(OF_ERROR, "Automatic offers: \"%s\": the period of \"%s\" is negative; the preset never starts",
                  origin.c_str(), attribute(*offer, "id").c_str());
            // A negative period would record a sale that ends before it begins; 0 is the value the
            // callers test for to start nothing.
            preset.period = 0;
        }
        // Any number other than 0 means yes. A word such as "true" is no number and counts as 0,
        // so the preset does not repeat.
        preset.repeat = number(*offer, "repeat", origin) != 0;
        preset.saleKey = attribute(*offer, "inapp_info_id");
        const std::string kind = attribute(*offer, "bonus_type");
        // The names must match exactly. An unknown or missing type gives -1 and the preset is
        // still kept.
        preset.kind = kind == "discount" ? 0 : kind == "inapp_discount_x2" ? 1 : kind == "inapp_mana_x2" ? 2 : -1;
        presets[attribute(*offer, "id")] = preset;
    }
    return presets;
}

XmlSaveFile offerTimesFile()
{
    // Far deeper than the two levels of the file.
    return XmlSaveFile("Automatic offers file", "no running sale is read from it", 16);
}

OfferTimes parseOfferTimes(const std::string& text, const std::string& origin, bool* parsed)
{
    OfferTimes times;
    TiXmlDocument document;
    const bool read = offerTimesFile().parse(text, origin, document);
    // Set before the early return, so the caller learns of a failure and can tell it from a file
    // that holds no offers.
    if (parsed != nullptr)
        *parsed = read;
    if (!read)
        return times;
    const TiXmlElement* root = document.RootElement();
    for (const TiXmlElement* offer = root->FirstChildElement("Offer"); offer != nullptr;
         offer = offer->NextSiblingElement("Offer"))
        times[attribute(*offer, "id")] = {number(*offer, "timeStart", origin), number(*offer, "timeEnd", origin)};
    return times;
}

std::unique_ptr<TiXmlElement> offerTimesElement(const OfferTimes& times)
{
    auto root = std::make_unique<TiXmlElement>("AutoOffers");
    // The map is sorted by key, so the same times give the same text. Each new element passes to
    // the root through LinkEndChild().
    for (const auto& [key, time] : times) {
        auto* offer = new TiXmlElement("Offer");
        offer->SetAttribute("id", key);
        // The times go in as text because TinyXML's integer attributes take an int, which is
        // narrower than these 64-bit values.
        offer->SetAttribute("timeStart", std::to_string(time.timeStart));
        offer->SetAttribute("timeEnd", std::to_string(time.timeEnd));
        root->LinkEndChild(offer);
    }
    return root;
}

std::string printOfferTimes(const OfferTimes& times)
{
    return XmlSaveFile::print(*offerTimesElement(times));
}
