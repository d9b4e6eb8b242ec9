#include "shop/StoredPurchase.h"

#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"

#include <tinyxml.h>

std::string purchaseKey(const std::string& productId, const std::string& receipt)
{
    return receipt.empty() ? "_" + productId : receipt;
}

std::string printPurchases(const StoredPurchases& purchases)
{
    TiXmlDocument document;
    auto* root = new TiXmlElement("Purchases");
    document.LinkEndChild(root);
    for (const auto& [key, purchase] : purchases) {
        PurchaseStatus status = purchase.status;
        if (status == PurchaseStatus::Consuming)
            status = PurchaseStatus::Delivered; // asked again after a restart
        if (status == PurchaseStatus::Delivered && !purchase.goodsSaved)
            status = PurchaseStatus::Bought;
        auto* element = new TiXmlElement("Purchase");
        element->SetAttribute("name", purchase.name);
        element->SetAttribute("receipt", purchase.receipt);
        element->SetAttribute("status", static_cast<int>(status));
        root->LinkEndChild(element);
    }
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    document.Accept(&printer);
    return printer.Str();
}

bool parsePurchases(const std::string& text, const std::string& origin, StoredPurchases& purchases)
{
    TiXmlDocument document;
    const bool parsed = parseXml(document, text, TIXML_DEFAULT_ENCODING);
    const TiXmlElement* root = document.RootElement();
    if (!parsed || root == nullptr) {
        ofLog(OF_ERROR, "Purchases: \"%s\" is no XML document (%s); no stored purchases read from it", origin.c_str(),
              document.ErrorDesc());
        return false;
    }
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
        if (value.has_value() && *value >= 0 && *value <= 4)
            purchase.status = static_cast<PurchaseStatus>(*value);
        else
            ofLog(OF_WARNING,
                  "Purchases: the status \"%s\" of \"%s\" in \"%s\" is none of 0 to 4; it is never processed",
                  status != nullptr ? status : "", name, origin.c_str());
        purchases.emplace(purchaseKey(purchase.name, purchase.receipt), std::move(purchase));
    }
    return true;
}
