// Arbitrary bytes as "daily_bonus_plan.xml" in the documents folder: reading every day of
// the plan gives a stored pack or nothing, never a crash. A plan that loads is written as UTF-8
// text that reads back to the same packs and is written again the same.
#include "core/app/Application.h"
#include "core/text/StringUtils.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsRegistration.h"
#include "goods/MessageBoxDailyBonus.h"
#include "support/FakeDevice.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

struct Setup {
    Setup()
    {
        device = &testsupport::FakeDevice::install();
        Application::setInstance(&application);
        application.setDocumentsFolder("docs");
        application.createConfig();
        registerGoodsTypes();
        CommodityManager::setInstance(&manager);
        device->setFile(
            "shop/commodities.xml",
            "<Commodities><Commodity name=\"mana\"/>"
            "<BonusPack name=\"a\" day=\"1\" chance=\"1\"><Commodity name=\"mana\" amount=\"5\"/></BonusPack>"
            "<BonusPack name=\"b\" day=\"5\" chance=\"2\"><Commodity name=\"mana\" amount=\"9\"/></BonusPack>"
            "</Commodities>");
        manager.readCommodities("shop/commodities.xml");
    }

    testsupport::FakeDevice* device = nullptr;
    Application application;
    CommodityManager manager;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Setup setup;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = setup.application.documentsPath(MessageBoxDailyBonus::kPlanFile);
    setup.device->setFile(path, bytes);
    MessageBoxDailyBonus box;
    for (int day = 0; day <= 6; ++day) {
        const BonusPack* pack = box.readPlan(day);
        if (pack != nullptr && pack != setup.manager.getBonusPack("a") && pack != setup.manager.getBonusPack("b"))
            std::abort();
    }
    if (const auto ids = MessageBoxDailyBonus::parsePlan(bytes, path)) {
        const std::string written = MessageBoxDailyBonus::printPlan(*ids);
        // No text that is not UTF-8 reaches a written file.
        if (!isValidUtf8(written))
            std::abort();
        // The written text reads back to the same packs and is written again the same.
        const auto again = MessageBoxDailyBonus::parsePlan(written, path);
        if (!again || *again != *ids || MessageBoxDailyBonus::printPlan(*again) != written)
            std::abort();
    }
    return 0;
}
