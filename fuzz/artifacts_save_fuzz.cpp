// Arbitrary bytes as "artifacts_save.xml": the artifact manager must load them or keep every
// artifact at its state, never crash. What it then writes reads back to the same state and
// properties.
#include "GameFuzzSupport.h"
#include "artifacts/ArtifactMng.h"
#include "core/text/StringUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kCatalogue = R"(<Artifacts><Artifact id="a"><Elements>Fire, Water</Elements></Artifact>
<Artifact id="b"><Elements>Earth</Elements></Artifact><Artifact id="c"/></Artifacts>)";

struct State {
    std::vector<bool> flags;
    std::map<std::string, std::string> properties;
    bool operator==(const State&) const = default;
};

class Manager : public ArtifactMng {
public:
    State state()
    {
        State result;
        for (const std::string& id : getArtifactIds()) {
            const Artifact* artifact = find(id);
            result.flags.insert(result.flags.end(), {artifact->isOpened(), artifact->isAvailable(),
                                                     artifact->isNewlyAvailable(), artifact->isNotified()});
        }
        result.properties = properties();
        return result;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzzsupport::Session session;
    session.device->setFile(ArtifactMng::kCatalogueFile, kCatalogue);
    auto manager = std::make_unique<Manager>();
    if (manager->size() != 3)
        std::abort();
    (void)manager->loadSaveText(bytes, ArtifactMng::kSaveFile);
    const State loaded = manager->state();
    const std::string written = manager->saveText();
    // No text that is not UTF-8 reaches a written file.
    if (!isValidUtf8(written))
        std::abort();
    manager.reset();

    auto again = std::make_unique<Manager>();
    if (!again->loadSaveText(written, ArtifactMng::kSaveFile) || !(again->state() == loaded))
        std::abort();
    // The written text reads back as written.
    if (again->saveText() != written)
        std::abort();
    return 0;
}
