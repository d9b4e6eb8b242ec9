#pragma once

#include "core/geom/ofPoint.h"
#include "core/geom/ofRectangle.h"

class Widget;

// What the widget tree asks of services that live elsewhere: the screen metrics (content
// scale, virtual size, translations, rectangles and clips in virtual units), the
// application's touch routing and current screen, and the shop's sale state. The owners
// of those services install an implementation; the defaults describe a screen whose
// pixels are virtual units times the content scale, with no current screen, no routing
// and no sale.
class GameFlow;

class WidgetServices {
public:
    virtual ~WidgetServices() = default;

    // ScreenMetrics::getContentScale; the image layer's content scale by default.
    virtual float getContentScale();
    // ScreenMetrics::getVirtualWidth / getVirtualHeight; the GL viewport over the content
    // scale by default.
    virtual float getVirtualWidth();
    virtual float getVirtualHeight();
    // ScreenMetrics::translate: the GL matrix moves by (x, y) times the content scale.
    virtual void translate(float x, float y);
    // ScreenMetrics::scaleRect: the rectangle filled with ofRect at content scale.
    virtual void scaleRect(const ofRectangle& rect);
    // ScreenMetrics::pushClip: clips to a virtual rectangle, intersected with the current clip.
    virtual void pushClip(const ofRectangle& rect);
    // ScreenMetrics::popClip: clipping off.
    virtual void popClip();

    // Application::getCurrentLayout: the current screen, or null.
    virtual Widget* getCurrentLayout() { return nullptr; }
    // The application's game flow; null while there is none.
    virtual GameFlow* getGameFlow() { return nullptr; }
    // Application::touchDown / touchUp: a point in root (virtual) coordinates through the
    // application's whole routing.
    virtual void touchDown(const ofPoint& point) { }
    virtual void touchUp(const ofPoint& point) { }
    // The last pointer position the application stored, in root coordinates.
    virtual ofPoint getLastTouchPoint() { return {}; }

    // hasActiveSale: an automatic offer or action has time left.
    virtual bool hasActiveSale() { return false; }
};

// The installed services (not owned); the built-in defaults while none is installed.
WidgetServices& widgetServices();
// Null goes back to the defaults.
void setWidgetServices(WidgetServices* services);
