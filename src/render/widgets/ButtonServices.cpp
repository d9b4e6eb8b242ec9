/*
 * Holds one shared set of hooks, created on the first call to buttonServices.
 */
#include "render/widgets/ButtonServices.h"

ButtonServices& buttonServices()
{
    static ButtonServices services;
    return services;
}

void playInterfaceSound(const std::string& name, bool loop)
{
    const auto& play = buttonServices().playSound;
    if (play && !name.empty())
        play(name, loop);
}
