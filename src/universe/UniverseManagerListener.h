#pragma once

// Widgets that show universe entries: told on the main thread when an image was stored.
class UniverseManagerListener {
public:
    virtual ~UniverseManagerListener() = default;
    virtual void onImageLoaded() = 0;
};
