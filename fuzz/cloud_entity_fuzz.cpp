// Arbitrary bytes as the body of a cloud download, read as the game reads it, and a usable
// entity's archive through the whole-archive check of a replacement: never a crash; counts
// are read or defaulted, the stored archive is exactly the decoded bytes, and a replacement
// writes only plain save files, all of them or none.
#include "core/app/SaveArchive.h"
#include "online/CloudEntity.h"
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static testsupport::FakeDevice& device = testsupport::FakeDevice::install();
    device.removeAllFiles();
    const std::string body(reinterpret_cast<const char*>(data), size);
    const CloudEntity entity = CloudEntity::read(body);
    if (!entity.hasProgress) {
        require(entity.progress == GameProgress(0, 0, 0));
        require(entity.saveText.empty() && !entity.saveFound);
        return 0;
    }
    require(entity.progress.mainElements >= 0);
    require(entity.progress.questElements >= -1 && entity.progress.puzzleElements >= -1);
    require(entity.saveFound || entity.saveText.empty());
    if (!entity.isUsable())
        return 0;
    const std::string archive = entity.archiveBytes();
    require(archive.size() <= entity.saveText.size() * 3 / 4);
    const bool restored = SaveArchive("/docs").unpack(archive.data(), archive.size());
    bool any = false;
    for (const auto& [path, content] : device.files()) {
        require(path.rfind("/docs/", 0) == 0);
        const std::string name = path.substr(6);
        require(SaveArchive::isPlainFileName(name) && SaveArchive::isSaveFileName(name, true));
        any = true;
    }
    require(restored == any);
    return 0;
}
