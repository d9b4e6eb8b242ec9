/*
 * Turns one promo file into a picture, trying the download in the cache folder before the copy
 * shipped with the game.
 */
#include "promo/PromoContent.h"

#include "promo/PromoManager.h"

PromoContent::PromoContent(const PromoManager& manager, int version, std::string path, std::string filename,
                           std::string localPath)
    : m_manager(manager),
      m_version(version),
      m_path(std::move(path)),
      m_filename(std::move(filename)),
      m_localPath(std::move(localPath))
{
}

ScalingImage* PromoContent::getImage()
{
    // Asked at every slide of a banner: the download's path is made once.
    if (m_cachePath.empty())
        m_cachePath = m_manager.cachePath(m_localPath);
    if (ScalingImage* downloaded = m_manager.loadImage(m_cachePath))
        return downloaded;
    // Only a shipped copy that loaded is remembered; the download is still asked for first at each
    // call, so one that arrives later takes over.
    if (m_fallbackImage == nullptr)
        m_fallbackImage = m_manager.loadImage(m_manager.resourcePath(PromoManager::kShippedFolder + m_localPath));
    return m_fallbackImage;
}
