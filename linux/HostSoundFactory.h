#pragma once

#include "audio/SoundFactory.h"

#include <string>

namespace host {

// Makes the host's players on HostAudio's mixer. Paths that are not absolute are taken from the
// resources folder.
class HostSoundFactory : public SoundFactory {
public:
    explicit HostSoundFactory(std::string resourcesFolder) : m_resourcesFolder(std::move(resourcesFolder)) { }

    std::unique_ptr<Sound> newSound(const std::string& file, bool loop) override;
    std::unique_ptr<Music> newMusic(const std::string& file) override;

private:
    std::string fullPath(const std::string& file) const;

    std::string m_resourcesFolder;
};

} // namespace host
