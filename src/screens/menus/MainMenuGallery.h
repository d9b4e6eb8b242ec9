#pragma once

#include "screens/menus/GalleryWidget.h"

#include <array>
#include <string>
#include <vector>

class ScalingImage;

// The main menu's carousel ("MainMenuGallery"): a GalleryWidget over a field of twinkling
// star pictures ("stars" of them) that orbit slowly and drift with the scroll at nine
// depths. Replaceable children never come first or last. No star is drawn until all six
// pictures are held: a background load only queues them.
class MainMenuGallery : public GalleryWidget {
public:
    struct Star {
        float x = 0.0f;
        float y = 0.0f;
        float layer = 0.0f;   // 0 to 8: the deeper, the less it follows the scroll
        float twinkle = 0.0f; // radians
        float radius = 0.0f;
        float orbit = 0.0f; // radians
        int size = 10;      // 10 to 19: the picture's upscale in tenths
        int picture = 0;    // 0 to 5
        float red = 255.0f;
        float green = 255.0f;
        float blue = 255.0f;
        float alpha = 255.0f;
    };
    static constexpr std::array<const char*, 6> kStarPictures = {
        "play_menu/star_01.png", "play_menu/star_02.png", "play_menu/star_03.png",
        "play_menu/star_04.png", "play_menu/star_05.png", "play_menu/star_06.png",
    };

    MainMenuGallery() = default;
    explicit MainMenuGallery(const std::string& name) : GalleryWidget(name) { }
    ~MainMenuGallery() override = default;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onLoadResources(bool async) override;
    void onUnloadResources() override;
    void onShow() override;
    void update(const ZTime& dt) override;
    void drawContent() override;

    const std::vector<Star>& getStars() const { return m_stars; }
    int getStarCount() const { return m_starCount; }
    // All six pictures are held: the stars can be drawn.
    bool hasStarPictures() const;
    // The stars drawn by the last drawContent.
    int getStarsDrawn() const { return m_starsDrawn; }

protected:
    void placeReplaceable(Widget* child) override;

private:
    void makeStars();
    void releasePictures();

    std::vector<Star> m_stars;
    std::vector<ScalingImage*> m_pictures;
    int m_starCount = 0;
    static constexpr int kMaxStars = 5000;
    int m_starsDrawn = 0;
};
