#include "app/AppProgress.h"

#include "app/AppFrame.h"
#include "core/app/Application.h"
#include "screens/Layout.h"

AppProgress::AppProgress(Application& application, AppFrame& frame) : m_application(application), m_frame(frame)
{
    ProgressServices::setInstance(this);
}

AppProgress::~AppProgress()
{
    if (&ProgressServices::instance() == this)
        ProgressServices::setInstance(nullptr);
}

GameFlow* AppProgress::getGameFlow()
{
    return m_frame.getGameFlow();
}

bool AppProgress::isDialogManagerIdle()
{
    return m_frame.getDialogManager().isIdle();
}

bool AppProgress::hasCurrentDialog()
{
    if (m_frame.getDialogManager().getCurrentDialog() != nullptr)
        return true;
    auto* screen = dynamic_cast<Layout*>(m_frame.currentScreen());
    return screen != nullptr && screen->getDialogManager().getCurrentDialog() != nullptr;
}

std::int64_t AppProgress::getLastUpdateTime()
{
    return m_application.getLastUpdateTime();
}
