/*
 * Creates each sound or music player for the caller to own, with its path resolved first.
 */
#include "linux/HostSoundFactory.h"

#include "core/text/StringUtils.h"
#include "linux/HostMusic.h"
#include "linux/HostSound.h"

namespace host {

std::unique_ptr<Sound> HostSoundFactory::newSound(const std::string& file, bool loop)
{
    return std::make_unique<HostSound>(fullPath(file), loop);
}

std::unique_ptr<Music> HostSoundFactory::newMusic(const std::string& file)
{
    return std::make_unique<HostMusic>(fullPath(file));
}

std::string HostSoundFactory::fullPath(const std::string& file) const
{
    // An empty name is passed on unchanged, and with no folder set so is a relative path.
    if (file.empty() || file.front() == '/' || m_resourcesFolder.empty())
        return file;
    return joinPath(m_resourcesFolder, file);
}

} // namespace host
