/*
 * Turns the map of store purchases into XML text and back. Writing lowers the states that cannot
 * be relied on after a restart; reading rebuilds each key with purchaseKey(), since the file holds
 * none. What a record knows only for the current run, goodsSaved and storeConfirmed, is not
 * written and starts from its defaults.
 */
#include "shop/StoredPurchase.h"

#include "core/device/XmlSaveFile.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"

#include <tinyxml.h>

// Without a receipt, two purchases of one product share a key: "gold" gives "_gold" both times.
std::string purchaseKey(const std::string& productId, const std::string& receipt)
{
    return receipt.empty() ? "_" + productId : receipt;
}

std::string printPurchases(const StoredPurchases& purchases, bool* mended)
{
    TiXmlElement root("Purchases");
    for (const auto& [key, purchase] : purchases) {
        PurchaseStatus status = purchase.status;
        // The order of the two checks matters: Consuming with unsaved goods first becomes
        // Delivered, then Bought, and is written as 1. Only the copy changes; the entry in memory
        // keeps its status.
        if (status == PurchaseStatus::Consuming)
            status = PurchaseStatus::Delivered; // asked again after a restart
        if (status == PurchaseStatus::Delivered && !purchase.goodsSaved)
            status = PurchaseStatus::Bought;
        auto* element = new TiXmlElement("Purchase");
        element->SetAttribute("name", purchase.name);
        element->SetAttribute("receipt", purchase.receipt);
        element->SetAttribute("status", static_cast<int>(status));
        // The root takes ownership of the element and frees it.
        root.LinkEndChild(element);
    }
    return XmlSaveFile::print(root, mended);
}

bool parsePurchases(const std::string& text, const std::string& origin, StoredPurchases& purchases, bool* mended)
{
    // Paid purchases are never refused for a stray byte: a byte that is not UTF-8 is read as
    // U+FFFD, so every record still loads and is written back as read; the caller keeps the
    // file as it was (".broken") before writing over it.
    const XmlSaveFile file("Purchases file", "no stored purchases read from it", kMaxXmlNesting);
    TiXmlDocument document;
    bool wasMended = false;
    const bool parsed = file.parseMended(text, origin, document, wasMended);
    if (mended != nullptr)
        *mended = wasMended;
    if (!parsed)
        return false;
    const TiXmlElement* root = document.RootElement();
    for (const TiXmlElement* element = root->FirstChildElement("Purchase"); element != nullptr;
         element = element->NextSiblingElement("Purchase")) {
        const char* name = element->Attribute("name");
        if (name == nullptr) {
            ofLog(OF_WARNING, "Purchases: a Purchase of \"%s\" has no name; it is skipped", origin.c_str());
            continue;
        }
        const char* receipt = element->Attribute("receipt");
        StoredPurchase purchase{name, receipt != nullptr ? receipt : ""};
        const char* status = element->Attribute("status");
        const std::optional<int> value = status != nullptr ? readNumber<int>(status) : std::nullopt;
        // A readable 0 is accepted without a warning; "5" or a missing attribute leaves the
        // default None, and the record is still kept.
        if (value.has_value() && *value >= 0 && *value <= 4)
            purchase.status = static_cast<PurchaseStatus>(*value);
        else
            ofLog(OF_WARNING,
                  "Purchases: the status \"%s\" of \"%s\" in \"%s\" is none of 0 to 4; it is never processed",
                  status != nullptr ? status : "", name, origin.c_str());
        // Of two records with the same key the first one stays.
        purchases.emplace(purchaseKey(purchase.name, purchase.receipt), std::move(purchase));
    }
    return true;
}
