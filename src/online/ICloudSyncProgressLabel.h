#pragma once

#include "game/GameProgress.h"
#include "render/widgets/Widget.h"

// The progress lines of the cloud dialog; the product's label fills them.
class ICloudSyncProgressLabel : public Widget {
public:
    ~ICloudSyncProgressLabel() override = default;
    virtual void setProgress(const GameProgress& progress) = 0;
};
