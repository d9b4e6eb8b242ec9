#pragma once

#include "render/widgets/Badge.h"

// The count of planet missions the player has not seen yet, taken afresh at each show.
class PlanetNewMissionBadge : public Badge {
public:
    using Badge::Badge;
    void onShow() override;
};
