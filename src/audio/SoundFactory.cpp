/*
 * Keeps the installed factory in one atomic pointer; the exchange hands back the old one for
 * deletion.
 */
#include "audio/SoundFactory.h"

#include <atomic>

namespace {

std::atomic<SoundFactory*> g_factory{nullptr};

} // namespace

void setSoundFactory(SoundFactory* factory)
{
    SoundFactory* previous = g_factory.exchange(factory);
    if (previous != factory)
        delete previous;
}

SoundFactory* getSoundFactory()
{
    return g_factory.load();
}
