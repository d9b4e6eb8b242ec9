#pragma once

#include "render/widgets/Badge.h"

// Counts the artifacts ready to assemble: at each show the product's artifact manager checks
// again and posts the count.
class ArtifactsBadge : public Badge {
public:
    using Badge::Badge;
    void onShow() override;
};
