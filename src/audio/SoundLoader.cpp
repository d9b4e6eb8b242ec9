/*
 * Makes a sound object in the background: the thread locks the entry, asks the factory for the
 * object, publishes it in the entry and plays it when asked. The finished flag is set last, so an
 * owner that sees it can delete the loader with hardly any wait.
 */
#include "audio/SoundLoader.h"

#include "audio/SoundFactory.h"
#include "audio/SoundInfo.h"
#include "core/app/ZMutexLocker.h"
#include "core/text/OfUtils.h"

#include <system_error>

SoundLoader::~SoundLoader()
{
    waitForThread();
}

void SoundLoader::startThread()
{
    try {
        m_thread = std::thread(&SoundLoader::threadedFunction, this);
    } catch (const std::system_error& error) {
        ofLog(OF_ERROR, "Sound loader thread cannot start (%s); the sound is not played.", error.what());
        m_finished.store(true, std::memory_order_release);
    }
}

void SoundLoader::waitForThread()
{
    // Not joinable when the start failed or the thread was joined before; join() would throw then.
    if (m_thread.joinable())
        m_thread.join();
}

void SoundLoader::threadedFunction()
{
    if (m_entry == nullptr || m_entry->getSound() != nullptr) {
        m_finished.store(true, std::memory_order_release);
        return;
    }
    {
        ZMutexLocker lock(m_entry->mutex);
        BaseSound* sound = m_entry->getSound();
        // A loader that started together with this one may have made it meanwhile.
        if (sound == nullptr) {
            SoundFactory* factory = getSoundFactory();
            std::unique_ptr<Sound> made = factory ? factory->newSound(m_entry->file, m_entry->loop) : nullptr;
            if (made) {
                // Set before publishing, because the main thread may play the object as soon as
                // getSound() returns it.
                made->setVolume(m_entry->volume);
                sound = made.get();
                m_entry->setSound(std::move(made));
            }
        }
        if (sound != nullptr && m_playWhenLoaded)
            sound->play();
    }
    m_finished.store(true, std::memory_order_release);
}
