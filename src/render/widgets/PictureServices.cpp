/*
 * Keeps one global pointer to the application's services and falls back to a default object while
 * it is null. The pointer is not owned, so an implementation must be uninstalled before it is
 * destroyed.
 */
#include "render/widgets/PictureServices.h"

#include "render/widgets/WidgetServices.h"

namespace {

PictureServices* g_installed = nullptr;

} // namespace

ofRectangle PictureServices::getScreenRect()
{
    WidgetServices& screen = widgetServices();
    return {0.0f, 0.0f, screen.getVirtualWidth(), screen.getVirtualHeight()};
}

PictureServices& pictureServices()
{
    static PictureServices defaults;
    return g_installed != nullptr ? *g_installed : defaults;
}

void setPictureServices(PictureServices* services)
{
    g_installed = services;
}
