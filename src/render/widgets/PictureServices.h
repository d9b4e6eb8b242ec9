#pragma once

#include "core/geom/ofRectangle.h"

class ImageManager;
class StringStringProperty;

// What the picture widgets and the group pictures ask of the application: its image
// manager, the property store of the current game and the screen in virtual units. The
// application installs an implementation; the defaults have no image manager, no game and
// a screen of the widget tree's virtual size.
class PictureServices {
public:
    virtual ~PictureServices() = default;

    // Application::getImageManager; null while there is none.
    virtual ImageManager* getImageManager() { return nullptr; }
    // The property store of GameFlow::getCurrentGame; null without a current game.
    virtual StringStringProperty* getCurrentGameProperties() { return nullptr; }
    // ScreenMetrics::screenToVirtualRect of the whole screen, letterbox margins included.
    virtual ofRectangle getScreenRect();
};

// The installed services (not owned); the defaults while none is installed.
PictureServices& pictureServices();
// Null goes back to the defaults.
void setPictureServices(PictureServices* services);
