/*
 * Reads the sound and voice definitions into two tables and plays variants from them. A request
 * picks a variant at random; a made object plays at once, otherwise a loader thread makes it and
 * the caller gets null. m_mutex guards the list of loaders and the emptying or unloading of the
 * tables. Code that deletes entries or sound objects first waits for the loaders, which hold
 * pointers into the tables.
 */
#include "audio/SoundManager.h"

#include "audio/SoundFactory.h"
#include "audio/SoundLoader.h"
#include "core/app/ZMutexLocker.h"
#include "core/device/Device.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlParse.h"
#include "core/text/XmlReaders.h"
#include "core/time/Random.h"

#include <tinyxml.h>

namespace {

// A number of one sound's entry; a refused text is logged with the file and the sound.
template <typename T>
T soundNumber(const TiXmlElement* element, const char* attribute, T defaultValue, const std::string& path,
              const std::string& name)
{
    // An absent attribute gives the default without a log entry.
    const char* text = element->Attribute(attribute);
    return text ? readNumberOr<T>(text, defaultValue, {path, name + " " + attribute}, T(0)) : defaultValue;
}

} // namespace

SoundManager::SoundManager() = default;

SoundManager::~SoundManager()
{
    ZMutexLocker lock(m_mutex);
    finishLoaders();
    m_sounds.clear();
    m_voices.clear();
}

void SoundManager::loadSounds(const std::string& path)
{
    std::string text;
    Device* device = Device::instance();
    if (device == nullptr || !device->readResourceFile(path, text))
        ofLog(OF_ERROR, "Sound definitions %s cannot be read; no sound is defined.", path.c_str());
    else if (text.empty())
        ofLog(OF_ERROR, "Sound definitions %s are empty; no sound is defined.", path.c_str());

    // A failed read comes through here too, so the old definitions go in that case as well.
    // clear() takes m_mutex itself and therefore runs before the lock below.
    clear();
    if (text.empty())
        return;

    TiXmlDocument document;
    parseXml(document, text);
    if (document.Error()) {
        ofLog(OF_ERROR, "Sound definitions %s are not valid XML (%s, row %d); no sound is defined.", path.c_str(),
              document.ErrorDesc(), document.ErrorRow());
        return;
    }
    const TiXmlElement* root = document.FirstChildElement("Sounds");
    if (root == nullptr) {
        ofLog(OF_ERROR, "Sound definitions %s have no Sounds element; no sound is defined.", path.c_str());
        return;
    }

    ZMutexLocker lock(m_mutex);
    for (const TiXmlElement* entry = root->FirstChildElement("Sound"); entry;
         entry = entry->NextSiblingElement("Sound"))
        readSoundInfo(entry, path, m_sounds, false);
    // Only voices must have their file present; a sound is entered without that check.
    for (const TiXmlElement* entry = root->FirstChildElement("Voice"); entry;
         entry = entry->NextSiblingElement("Voice"))
        readSoundInfo(entry, path, m_voices, true);
}

void SoundManager::readSoundInfo(const TiXmlElement* element, const std::string& path, Table& table, bool mustExist)
{
    const std::string name = getAttrString(element, "name", "");
    const std::string file = getElementText(element, "");
    if (name.empty() || file.empty()) {
        ofLog(OF_WARNING, "Sound definitions %s, row %d: a %s without name or file is skipped.", path.c_str(),
              element->Row(), element->Value());
        return;
    }
    const std::string resolved = resolvePath(path, file);
    if (mustExist) {
        Device* device = Device::instance();
        if (device == nullptr || !device->fileExists(resolved)) {
            ofLog(OF_WARNING, "Voice \"%s\": file %s does not exist; the voice is skipped.", name.c_str(),
                  resolved.c_str());
            return;
        }
    }

    // A repeated name adds a variant: three elements of one name make a list of three. The entry
    // is built in place because it can be neither copied nor moved.
    SoundInfo& info = table[name].emplace_back();
    info.file = resolved;
    info.volume = soundNumber(element, "volume", 1.0f, path, name);
    info.loop = soundNumber(element, "loop", 0ul, path, name) != 0;
    // Preloaded when the entry says so: a number other than 0, or (logged) a text that is no number.
    info.preload = element->Attribute("preload") != nullptr && soundNumber(element, "preload", 1ul, path, name) != 0;
    if (info.preload) {
        SoundFactory* factory = getSoundFactory();
        // Made on the calling thread. When the factory gives nothing the entry stays without an
        // object, and the first request for it tries again on a loader thread.
        if (std::unique_ptr<Sound> sound = factory ? factory->newSound(info.file, info.loop) : nullptr) {
            sound->setVolume(info.volume);
            info.setSound(std::move(sound));
        }
    }
}

void SoundManager::clear()
{
    ZMutexLocker lock(m_mutex);
    // Loaders write into the entries about to go.
    finishLoaders();
    m_sounds.clear();
    m_voices.clear();
}

Sound::Handle SoundManager::playSound(const std::string& name, bool loop)
{
    if (!m_soundsOn.load())
        return nullptr;
    return playVariant(m_sounds, name, loop);
}

Sound::Handle SoundManager::playVoice(const std::string& name, bool loop)
{
    if (!m_voicesOn.load())
        return nullptr;
    return playVariant(m_voices, name, loop);
}

Sound::Handle SoundManager::playVariant(Table& table, const std::string& name, bool loop)
{
    const auto found = table.find(name);
    if (found == table.end() || found->second.empty())
        return nullptr;
    Variants& variants = found->second;
    SoundInfo& entry = variants[Random::below(static_cast<std::uint32_t>(variants.size()))];

    // Read without a lock: the pointer is published only when the object is complete.
    if (BaseSound* sound = entry.getSound())
        return static_cast<Sound*>(sound)->play(loop);

    ZMutexLocker lock(m_mutex);
    // Clearing out finished loaders at each new one keeps the list from growing with the number of
    // requests.
    reapLoaders();
    // The loop argument is not passed on, since the loader plays the sound once. Two requests in
    // quick succession may start two loaders for one entry; the entry's own mutex lets only one of
    // them make the object.
    auto& loader = m_loaders.emplace_back(std::make_unique<SoundLoader>(&entry, true));
    loader->startThread();
    return nullptr;
}

void SoundManager::stopVoice(const std::string& name, Sound::Handle handle)
{
    if (!m_voicesOn.load())
        return;
    stopVariants(m_voices, name, handle);
}

void SoundManager::stopVariants(Table& table, const std::string& name, Sound::Handle handle)
{
    const auto found = table.find(name);
    if (found == table.end())
        return;
    // A handle does not tell which variant it came from, so it is offered to each made one; those
    // it does not belong to ignore it.
    for (SoundInfo& entry : found->second) {
        auto* sound = static_cast<Sound*>(entry.getSound());
        if (sound == nullptr)
            continue;
        if (handle == nullptr)
            sound->stop();
        else
            sound->stop(handle);
    }
}

std::size_t SoundManager::getVoiceCount() const
{
    std::size_t count = 0;
    for (const auto& [name, variants] : m_voices)
        count += variants.size();
    return count;
}

void SoundManager::unloadAll()
{
    ZMutexLocker lock(m_mutex);
    // A loader still at work could otherwise publish its object after the entry had been passed
    // over. The entries themselves stay, so a later request makes the object anew.
    finishLoaders();
    for (Table* table : {&m_sounds, &m_voices}) {
        for (auto& [name, variants] : *table) {
            for (SoundInfo& entry : variants) {
                if (!entry.preload)
                    entry.deleteSound();
            }
        }
    }
}

void SoundManager::reapLoaders()
{
    std::erase_if(m_loaders, [](const std::unique_ptr<SoundLoader>& loader) { return loader->isFinished(); });
}

// The thread function locks the entry's mutex and not m_mutex, so waiting with m_mutex held does
// not block it. The caller does stand still until the slowest loader is done.
void SoundManager::finishLoaders()
{
    for (auto& loader : m_loaders)
        loader->waitForThread();
    m_loaders.clear();
}
