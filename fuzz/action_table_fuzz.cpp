// Arbitrary bytes as the saved rotation of the sale actions ("last_action_table"), merged
// into a table of offers and discounts: the reader takes what it can or nothing, never
// crashes; the table it writes reads back to the same rotation.
#include "core/config/Config.h"
#include "shop/ActionTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Config* config = [] {
        auto* made = new Config();
        made->setString("inapp2", R"({"id":"mana450","what":"mana450","bonus":"gift","bonusEndTime":2000000000})");
        made->setString("inapp3", R"({"id":"mana1000","what":"mana1000","bonus":"gift","bonusEndTime":2000000000})");
        made->setString("price_shop_discounts", R"({"hint2":-30,"key":45})");
        return made;
    }();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    config->setString(ActionTable::kSavedKey, bytes);
    ActionTable table;
    table.build(*config, 1700000000);
    (void)table.isTimeToShow(1700000000, 72000);
    (void)table.pick(
        1700000000, 100, [](const ActionTable::Item&) { return std::uint64_t{0}; }, nullptr);
    const std::string written = table.toJson();
    config->setString(ActionTable::kSavedKey, written);
    ActionTable again;
    again.build(*config, 1700000000);
    if (again.items().size() != table.items().size() || again.lastTimeShow() != table.lastTimeShow())
        std::abort();
    for (std::size_t i = 0; i < table.items().size(); ++i)
        if (again.items()[i].showIn != table.items()[i].showIn || again.items()[i].key != table.items()[i].key)
            std::abort();
    return 0;
}
