/*
 * Answers whether the light economy is on, from a build-time default that a scoped override can
 * replace.
 */
#include "game/LightEconomy.h"

#ifndef VY_LIGHT_ECONOMY
#define VY_LIGHT_ECONOMY 1
#endif

namespace {

constexpr bool kBuildLightEconomy = VY_LIGHT_ECONOMY != 0;

// -1: the build's setting; 0 or 1: a test's override.
int g_override = -1;

} // namespace

bool isLightEconomyOn()
{
    return g_override < 0 ? kBuildLightEconomy : g_override != 0;
}

LightEconomyOverride::LightEconomyOverride(bool on) : m_previous(g_override)
{
    g_override = on ? 1 : 0;
}

LightEconomyOverride::~LightEconomyOverride()
{
    // Putting back the earlier value, not -1, is what makes nesting work: with false inside true,
    // the inner end restores 1 and the outer end restores -1.
    g_override = m_previous;
}
