// Arbitrary bytes as the promotion server's answer, applied with an operator reading every
// role: never a crash; a file is only ever asked for below "promo_resources/", the stored
// answer changes only for an answer with a "promo" array, and each entry points at a promo of
// its placement.
#include "core/json/Json.h"
#include "promo/PromoManager.h"
#include "promo/PromoOperator.h"
#include "support/FakeDevice.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void require(bool holds)
{
    if (!holds)
        std::abort();
}

// The three placements given here are the ones the entry check in the fuzz body accepts, so a new
// one must be added in both places.
class EveryRole : public PromoOperator {
public:
    explicit EveryRole(PromoManager& manager)
        : PromoOperator(manager, {"main_menu", "episodes_all", "fullscreen"},
                        {"main_menu_promo_image", "episode_promo_image", "fullscreen_promo_video"},
                        {"episode_promo_header", "body"})
    {
    }

protected:
    // Readiness depends on the answer itself, so one input can mix ready and unready entries, and
    // the caller can tell from a picked entry whether it was allowed. Priority 0 counts as ready.
    bool isReady(const PromoEntry& entry) override { return entry.verticalPriority % 2 == 0; }
};

bool safe(const std::string& localPath)
{
    // The prefix test comes first, so back() is never reached with an empty path. The last test
    // catches what "/../" misses: "promo_resources/a/.." has no slash after its dots.
    return localPath.rfind(PromoManager::kContentFolder, 0) == 0 && localPath.find("/../") == std::string::npos &&
           localPath.find('\\') == std::string::npos && localPath.find('\0') == std::string::npos &&
           localPath.back() != '/' && localPath.substr(localPath.rfind('/') + 1) != "..";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static testsupport::FakeDevice& device = testsupport::FakeDevice::install();
    device.removeAllFiles();
    const std::string body(reinterpret_cast<const char*>(data), size);
    bool unsafe = false;
    PromoManager::Context context;
    context.cacheFolder = "/cache";
    context.resourceFolder = "/res";
    // Nothing is fetched; the path is only judged, and one bad path keeps the flag set.
    context.download = [&unsafe](const std::string&, const std::string& localPath) {
        unsafe = unsafe || !safe(localPath);
    };
    PromoManager manager(context);
    // The operator is built before the answer is set, so it is present when the answer is applied.
    EveryRole promoOperator(manager);
    manager.setAnswer(body, true);
    require(!unsafe);
    std::string stored;
    const bool cached = device.readFile("/cache/promo_manager_settings.json", stored);
    const Json json(body);
    // Holds both ways: {"promo":[]} must be stored although it is empty, {"promo":{}} must not.
    // All files were removed at the start, so a file found here comes from this answer.
    require(cached == (json.get("promo").isArray() && json.root().isObject()));
    for (const auto& entry : promoOperator.getEntries()) {
        const std::string type = entry->promo->getType();
        require(type == "main_menu" || type == "episodes_all" || type == "fullscreen");
        for (const auto& [role, content] : entry->files)
            require(content == nullptr || safe(content->getLocalPath()));
    }
    // No entry may be ready, so a null pick is accepted.
    for (int i = 0; i < 8; ++i) {
        if (PromoEntry* entry = promoOperator.pickNext())
            require(entry->verticalPriority % 2 == 0);
    }
    return 0;
}
