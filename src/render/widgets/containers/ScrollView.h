#pragma once

#include "core/events/EventListener.h"
#include "core/geom/ofPoint.h"
#include "core/time/ZTime.h"
#include "render/widgets/Widget.h"

#include <memory>
#include <string>

class ScalingImage;

// The scrolling container ("ScrollView"): its children live in an inner content widget
// that the player drags along the enabled axes. A release flings the content with the
// speed of the last drag step, the fling decays to 3 % per second, content pulled past an
// end springs back, a short tap still reaches the pressed child and a longer drag cancels
// it. An optional slider fades out after scrolling; an optional arrow blinks until the
// player scrolls. Another screen asks for a glide to an item through the message queue
// "q_scroll_to_element".
class ScrollView : public Widget, public EventListener {
public:
    // The free velocity falls to 3 % per second: k = ln 0.03.
    static constexpr float kFriction = -3.5065579f;
    static constexpr float kMinVelocity = 1.0f;
    static constexpr float kOvershootKeep = 0.5f;
    static constexpr float kOvershootDamping = 0.7f;
    // Drags up to this distance still reach the content on release.
    static constexpr int kTapLimit = 10;
    static constexpr double kSliderFadeSeconds = 0.5;
    static constexpr double kArrowBlinkSeconds = 0.2;
    static constexpr float kArrowMargin = 5.0f;
    static constexpr float kArrowBlinkFraction = 0.2f;
    static constexpr char kScrollQueue[] = "q_scroll_to_element";

    enum class SliderMode { Auto = 0, None = 1, Always = 2 };

    class ContentWidgetLocal : public Widget {
    public:
        using Widget::Widget;
    };

    ScrollView();
    explicit ScrollView(const std::string& name);
    ~ScrollView() override;

    // The children go into the content, with their pivot at the top-left corner.
    void addChild(Widget* child, int z = kDefaultZ, bool sort = true) override;
    void removeChild(Widget* child) override;
    Widget* findChild(const std::string& name, bool recursive = false) override;
    void setButtonDelegate(ZButtonDelegate* delegate, bool recursive = false) override;
    const std::vector<Widget*>& getChildren() const override;
    std::vector<Widget*>& getChildren() override;
    void arrangeChildren() override;
    // Stacks the visible content children along the scroll axis and sizes the content;
    // the flag is ignored. Always true.
    bool fitToChildren(bool visibleOnly = false) override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onHide() override;
    void onActivate() override;
    void onDeactivate() override;
    void onLoadResources(bool async) override;
    void onUnloadResources() override;
    void update(const ZTime& dt) override;
    void drawContent() override;
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    // The touch ends without a tap or a fling, so the content is free to glide back.
    void touchCancelled(const ofPoint& point) override;
    // The tree's wheel delta is vertical.
    bool scrollWheel(float delta) override;
    // Both axes: delta.y on the vertical one, delta.x on the horizontal one.
    bool scrollWheel(const ofPoint& delta);

    virtual void drawSlider();
    virtual void drawArrows();
    virtual void clearContent();
    // Re-stacks on the next update after "event_scrollview_content_changed"; never consumes.
    bool processEvent(Event* event) override;

    Widget* getContent() const { return m_content.get(); }
    // A glide that brings a content child to the leading offset.
    void scrollToChild(Widget* child);
    // The content at the origin, then one bounce at the start.
    void scrollToStart();

    bool isVertical() const { return m_vertical; }
    bool isHorizontal() const { return m_horizontal; }
    void setScrollAxes(bool vertical, bool horizontal);
    bool isAutoLayout() const { return m_autoLayout; }
    void setAutoLayout(bool on) { m_autoLayout = on; }
    int getLeadingOffset() const { return m_leadingOffset; }
    void setLeadingOffset(int offset) { m_leadingOffset = offset; }
    bool isCullMode() const { return m_cullMode; }
    void setCullMode(bool on) { m_cullMode = on; }
    bool isForceBorder() const { return m_forceBorder; }
    void setForceBorder(bool on) { m_forceBorder = on; }
    SliderMode getSliderMode() const { return m_sliderMode; }
    void setSliderMode(SliderMode mode) { m_sliderMode = mode; }
    const std::string& getSliderPath() const { return m_sliderPath; }
    void setSliderPath(const std::string& path) { m_sliderPath = path; }
    const ofPoint& getSliderPosition() const { return m_sliderPosition; }
    float getHorizontalSliderPosition() const { return m_horizontalSliderPosition; }
    ZTime getVerticalSliderTimer() const { return m_verticalSliderTimer; }
    bool isArrowShown() const { return m_arrowFlag; }
    const std::string& getArrowDownPath() const { return m_arrowDownPath; }
    const std::string& getArrowUpPath() const { return m_arrowUpPath; }
    ZTime getArrowBlinkTimer() const { return m_arrowBlinkTimer; }
    bool isUserScrolled() const { return m_userScrolled; }
    bool isDragging() const { return m_dragging; }
    bool isPending() const { return m_pending; }
    bool isEndReached() const { return m_endReached; }
    int getDragDistance() const { return m_dragDistance; }
    ofPoint getVelocity() const { return ofPoint(m_velocityX, m_velocityY, 0.0f); }
    void setVelocity(float x, float y)
    {
        m_velocityX = x;
        m_velocityY = y;
    }
    // Slider position over its track on the scroll axis; 0 without a slider picture.
    float getScrollFraction() const;

protected:
    // Asked once, at the first move of a touch the content took: true leaves the whole drag
    // to the content instead of scrolling. No kind of content claims one here.
    virtual bool contentKeepsDrag(const ofPoint& movement) const { return false; }

private:
    void init();
    void glideAxis(float dtSeconds, float& position, float extent, float viewExtent, float& velocity);
    void updateSlider(const ZTime& dt);
    void takeScrollRequest();
    void drawCulled();
    void drawSquashed();
    void cancelContentTouch();

    std::unique_ptr<ContentWidgetLocal> m_content;
    bool m_vertical = true;
    bool m_horizontal = true;
    bool m_autoLayout = true;
    int m_leadingOffset = 0;
    bool m_cullMode = false;
    std::string m_sliderPath;
    ScalingImage* m_sliderImage = nullptr;
    SliderMode m_sliderMode = SliderMode::Auto;
    ofPoint m_sliderPosition;
    float m_horizontalSliderPosition = 0.0f;
    ZTime m_verticalSliderTimer;
    ZTime m_horizontalSliderTimer;
    bool m_arrowFlag = true;
    std::string m_arrowUpPath;
    std::string m_arrowDownPath;
    ScalingImage* m_arrowUpImage = nullptr;
    ScalingImage* m_arrowDownImage = nullptr;
    ZTime m_arrowBlinkTimer;
    bool m_userScrolled = false;
    bool m_forceBorder = false;
    bool m_dragging = false;
    bool m_pending = false;
    ofPoint m_lastTouch{-1.0f, -1.0f, 0.0f};
    ofPoint m_lastDelta;
    int m_dragDistance = 0;
    ZTime m_timeSinceLastMove;
    ZTime m_lastStepDuration;
    float m_velocityX = 0.0f;
    float m_velocityY = 0.0f;
    bool m_relayoutRequested = false;
    Widget* m_lastContentChild = nullptr;
    bool m_endReached = false;
};
