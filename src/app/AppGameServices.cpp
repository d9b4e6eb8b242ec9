#include "app/AppGameServices.h"

#include "app/AppFrame.h"
#include "core/app/Application.h"
#include "core/device/Device.h"
#include "game/GameFlow.h"
#include "game/SaveConverter.h"
#include "game/SaveConverterCommon.h"

namespace {

std::string gameId()
{
    Device* device = Device::instance();
    return device != nullptr ? device->getGameID() : std::string();
}

} // namespace

bool AppGameServices::selectSaveConverters(const Config& userFile)
{
    return SaveConverter::isOldSave(gameId(), userFile);
}

void AppGameServices::convertGameSaves(bool full)
{
    Application* application = Application::instance();
    GameFlow* flow = m_frame.getGameFlow();
    if (application == nullptr || application->getConfig() == nullptr || flow == nullptr)
        return;
    runSaveConverters(*flow, *application->getConfig(), gameId(), full);
}
