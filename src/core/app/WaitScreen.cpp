#include "core/app/WaitScreen.h"

namespace {

std::unique_ptr<WaitScreen>& slot()
{
    static std::unique_ptr<WaitScreen> screen;
    return screen;
}

} // namespace

WaitScreen* WaitScreen::get()
{
    return slot().get();
}

void WaitScreen::set(std::unique_ptr<WaitScreen> screen)
{
    slot() = std::move(screen);
}

void WaitScreen::show()
{
    if (WaitScreen* screen = get())
        screen->showScreen();
}

void WaitScreen::hide()
{
    if (WaitScreen* screen = get())
        screen->hideScreen();
}
