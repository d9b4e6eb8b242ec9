#include "core/app/WaitScreen.h"

namespace {

std::unique_ptr<WaitScreen>& slot()
{
    static std::unique_ptr<WaitScreen> screen;
    return screen;
}

} // namespace

WaitScreen::~WaitScreen()
{
    // unique_ptr clears itself before deleting, so this only catches a held screen deleted
    // by someone else.
    if (slot().get() == this)
        (void)slot().release();
}

WaitScreen* WaitScreen::get()
{
    return slot().get();
}

void WaitScreen::set(std::unique_ptr<WaitScreen> screen)
{
    if (screen.get() == slot().get())
        (void)screen.release();
    else
        slot() = std::move(screen);
}

std::unique_ptr<WaitScreen> WaitScreen::take()
{
    return std::move(slot());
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
