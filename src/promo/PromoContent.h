#pragma once

#include <string>

class PromoManager;
class ScalingImage;

// One downloadable file of a promo: the server's copy at path + filename, kept in the cache
// folder under its local path, with an optional shipped copy under "promo_local/".
class PromoContent {
public:
    PromoContent(const PromoManager& manager, int version, std::string path, std::string filename,
                 std::string localPath);

    int getVersion() const { return m_version; }
    const std::string& getPath() const { return m_path; }
    const std::string& getFilename() const { return m_filename; }
    std::string getUrl() const { return m_path + m_filename; }
    // Relative to the cache folder.
    std::string getLocalPath() const { return m_localPath; }
    // The downloaded picture, else the shipped copy (looked for again while it is missing);
    // null when neither loads. The image manager owns the image.
    ScalingImage* getImage();

private:
    const PromoManager& m_manager;
    int m_version = 0;
    std::string m_path;
    std::string m_filename;
    std::string m_localPath;
    std::string m_cachePath; // where a download of localPath lies; made at the first ask
    ScalingImage* m_fallbackImage = nullptr;
};
