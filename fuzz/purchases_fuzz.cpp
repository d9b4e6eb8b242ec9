// Arbitrary bytes as "purchases.xml", read at every start and whenever a sale starts: the
// reader takes what it can or nothing, never crashes; what is written back reads back to the
// same purchases, is UTF-8 text and is written again the same.
#include "core/text/StringUtils.h"
#include "shop/StoredPurchase.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    StoredPurchases read;
    (void)parsePurchases(bytes, "purchases.xml", read);
    for (const auto& [key, purchase] : read) {
        const int status = static_cast<int>(purchase.status);
        if (status < 0 || status > 4 || key != purchaseKey(purchase.name, purchase.receipt))
            std::abort();
    }
    const std::string first = printPurchases(read);
    // No text that is not UTF-8 reaches a written file.
    if (!isValidUtf8(first))
        std::abort();
    StoredPurchases again;
    if (!parsePurchases(first, "purchases.xml", again) || again.size() != read.size())
        std::abort();
    for (const auto& [key, purchase] : read) {
        const auto it = again.find(key);
        if (it == again.end() || it->second.name != purchase.name || it->second.receipt != purchase.receipt ||
            (it->second.status != purchase.status && purchase.status != PurchaseStatus::Consuming))
            std::abort();
    }
    // The written text reads back as written.
    const std::string written = printPurchases(again);
    StoredPurchases third;
    if (!parsePurchases(written, "purchases.xml", third) || printPurchases(third) != written)
        std::abort();
    return 0;
}
