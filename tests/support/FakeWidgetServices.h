#pragma once

#include "render/widgets/WidgetServices.h"

#include <vector>

namespace testsupport {

// Stands in for the screen metrics, the application's touch routing and the shop that the
// widget tree calls: a fixed virtual size and content scale, a current screen the test
// sets, the routed touches recorded in order, and a sale flag. Drawing calls go through
// the built-in identity screen. Installs itself for its lifetime.
class FakeWidgetServices : public WidgetServices {
public:
    struct RoutedTouch {
        bool down;
        ofPoint point;
    };

    FakeWidgetServices() { setWidgetServices(this); }
    ~FakeWidgetServices() override { setWidgetServices(nullptr); }
    FakeWidgetServices(const FakeWidgetServices&) = delete;
    FakeWidgetServices& operator=(const FakeWidgetServices&) = delete;

    float contentScale = 1.0f;
    float virtualWidth = 128.0f;
    float virtualHeight = 128.0f;
    Widget* currentLayout = nullptr;
    ofPoint lastTouchPoint;
    bool activeSale = false;
    std::vector<RoutedTouch> routed;
    int clipPushes = 0;

    // The game flow the widgets read; none by default.
    GameFlow* flow = nullptr;

    float getContentScale() override { return contentScale; }
    GameFlow* getGameFlow() override { return flow; }
    float getVirtualWidth() override { return virtualWidth; }
    float getVirtualHeight() override { return virtualHeight; }
    void pushClip(const ofRectangle& rect) override
    {
        ++clipPushes;
        WidgetServices::pushClip(rect);
    }
    Widget* getCurrentLayout() override { return currentLayout; }
    void touchDown(const ofPoint& point) override { routed.push_back({true, point}); }
    void touchUp(const ofPoint& point) override { routed.push_back({false, point}); }
    ofPoint getLastTouchPoint() override { return lastTouchPoint; }
    bool hasActiveSale() override { return activeSale; }
};

} // namespace testsupport
