#include "planet/PlanetCinemaState.h"

namespace {

// Main thread only, like the cinema and the panel.
bool g_cinemaBusy = false;

} // namespace

bool planetCinemaBusy()
{
    return g_cinemaBusy;
}

void setPlanetCinemaBusy(bool busy)
{
    g_cinemaBusy = busy;
}
