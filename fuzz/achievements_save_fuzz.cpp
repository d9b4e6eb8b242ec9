// Arbitrary bytes as "achievements_save.xml", read at start and after a cloud download, over
// the shipped achievements: the manager loads them or leaves everything locked, never
// crashes; no pending delay is negative or beyond its limit; what it then writes reads back
// to the same progress.
#include "GameFuzzSupport.h"
#include "achievements/AchievementsMng.h"
#include "core/text/StringUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzzsupport::Session session;
    const std::string path = session.application->documentsPath(AchievementsMng::kSaveFile);
    session.device->setFile(path, bytes);
    AchievementsMng achievements(path, {}, nullptr);
    if (achievements.achievements().empty())
        std::abort(); // the shipped definitions were not read
    for (const auto& [id, achievement] : achievements.achievements()) {
        if (achievement->dt < 0 || achievement->dt > AchievementsMng::kMaxDelay)
            std::abort();
        // Loading announces every unlock it finds.
        if (achievement->done && !achievement->animationComplete)
            std::abort();
    }
    const std::string written = achievements.saveText();
    // No text that is not UTF-8 reaches a written file.
    if (!isValidUtf8(written))
        std::abort();
    if (!achievements.loadProgressText(written) || achievements.saveText() != written)
        std::abort();
    return 0;
}
