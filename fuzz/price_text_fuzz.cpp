// Arbitrary bytes as a store price text (the first line) and the region's "prices.xml" (the
// rest): parsing, region guessing, reading the price points and formatting computed prices
// give a text, never a crash.
#include "core/app/Application.h"
#include "shop/PriceFormat.h"
#include "support/FakeDevice.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

struct Setup {
    Setup()
    {
        device = &testsupport::FakeDevice::install();
        application.setResourceFolder("res");
        Application::setInstance(&application);
    }

    testsupport::FakeDevice* device = nullptr;
    Application application;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Setup setup;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string storeText = input.substr(0, newline);
    const std::string prices = newline == std::string::npos ? std::string() : input.substr(newline + 1);
    setup.device->removeAllFiles();
    for (const char* region : {"en", "de", "ru", "ja", "za", "sv"})
        setup.device->setFile(std::string("res/price_localization/") + region + "/prices.xml", prices);
    PriceFormat::forgetRegions();
    for (unsigned value : {0u, 1u, 99u, 199u, 100000u, 4294967295u}) {
        PriceFormat format(storeText);
        const std::string text = format.formatPrice(value);
        if (text.empty())
            __builtin_trap();
    }
    return 0;
}
