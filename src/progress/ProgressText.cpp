#include "progress/ProgressText.h"

#include "core/app/Application.h"
#include "core/localization/Localization.h"

std::uint32_t progressPercent(std::uint32_t found, std::uint32_t total)
{
    return total != 0 ? static_cast<std::uint32_t>(static_cast<std::uint64_t>(found) * 100u / total) : 0u;
}
