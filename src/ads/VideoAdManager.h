#pragma once

#include "core/app/ZMutex.h"
#include "core/events/EventListener.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class LayoutManager;

// The game's own video ads: each ad has a screen ("videoad_<name>_layout") and its video
// files. A reaction whose result is linked to an ad opens that ad's screen, at most once per
// interval. Works only where the device plays videos.
class VideoAdManager : public EventListener {
public:
    struct AppInfo {
        std::string name;
        std::string layout;
        std::vector<std::string> files;
    };

    VideoAdManager() = default;
    ~VideoAdManager() override;

    // Reads the description file once (background setup stage); the ads' screens go to
    // the layout manager (none when null).
    void load(const std::string& path, LayoutManager* layouts);
    bool processEvent(Event* event) override;
    // Rebuilds the element table from "video_ad_show_elements".
    void reloadElementAds();

    // The ads of a description text whose folder is that of baseFile; members without
    // files are left out, and text that is no JSON object gives none (logged).
    static std::map<std::string, AppInfo> parseDescription(const std::string& text, const std::string& baseFile);
    static std::string screenName(const std::string& adName);

    const std::map<std::string, AppInfo>& ads() const { return m_ads; }
    // The ads linked to the element, in the order they were linked.
    std::vector<std::string> adsForElement(const std::string& element);

private:
    void onReaction(Event* event);

    std::map<std::string, AppInfo> m_ads;
    std::multimap<std::string, const AppInfo*> m_elementAds;
    ZMutex m_elementAdsLock;
};
