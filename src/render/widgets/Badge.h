#pragma once

#include "core/events/EventListener.h"
#include "render/widgets/ZImage.h"

#include <cstdint>
#include <string>
#include <vector>

// A counter marker: shows the picture of the count's step (the last one for every higher
// count), none below 1; counts come as 32-bit integer parameters of the listed events.
class Badge : public ZImage, public EventListener {
public:
    using ZImage::ZImage;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onHide() override;
    bool processEvent(Event* event) override;
    void setCount(std::int32_t count);

    std::int32_t getShownIndex() const { return m_shownIndex; }
    const std::vector<std::string>& getEvents() const { return m_events; }
    const std::vector<std::string>& getImages() const { return m_images; }

private:
    void releaseShown();

    std::vector<std::string> m_images;
    std::int32_t m_shownIndex = -1;
    std::vector<std::string> m_events;
};

// Counts the games of its game type that carry the "new" mark.
class EpisodeBadge : public Badge {
public:
    using Badge::Badge;
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    bool processEvent(Event* event) override;
    void refreshCount();

private:
    std::string m_gameType;
};

// One picture step for every full ten percent the current game gained since last viewed.
class QuestProgressBadge : public Badge {
public:
    using Badge::Badge;
    void onShow() override;
};
