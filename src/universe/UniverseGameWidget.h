#pragma once

#include "render/widgets/Widget.h"
#include "universe/UniverseImageFiller.h"
#include "universe/UniverseManagerListener.h"

struct UniverseBanner;

// One banner of the maker's games: its picture, up to three buttons and a row of platform
// icons, filled from the universe entry named like the widget; redrawn when an image arrives.
class UniverseGameWidget : public Widget, public UniverseManagerListener {
public:
    UniverseGameWidget() = default;
    ~UniverseGameWidget() override;

    void onShow() override;
    void onHide() override;
    void onImageLoaded() override { refresh(); }
    virtual void refresh();

private:
    void fill(const UniverseBanner& entry);

    UniverseImageFiller m_images;
    bool m_listening = false;
};
