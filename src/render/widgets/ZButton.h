#pragma once

#include "core/app/CommandBinding.h"
#include "core/events/ZEvent.h"
#include "core/geom/ofPoint.h"
#include "render/widgets/ZButtonDelegate.h"
#include "render/widgets/ZImage.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ScalingImage;

// The tappable picture ("Button"): one image per named state, a pressed look while a
// finger is down (an overlay picture or press effects), and on a release inside: the
// click sound, the bound commands, events and messages, the delegate and
// "e_user_interaction". It glows while a pointer hovers over it.
class ZButton : public ZImage {
public:
    ZButton() = default;
    explicit ZButton(const std::string& name) : ZImage(name) { }
    ~ZButton() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    void drawContent() override;
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    bool hover(const ofPoint& point) override;
    void touchCancelled(const ofPoint& point) override;
    void onChildResized(Widget* child) override;
    void onLoadResources(bool async) override;
    void onUnloadResources() override;
    void beginDraw() override;
    // The default state's image; not counted by the button.
    void setTexture(ScalingImage* image) override;
    ScalingImage* getTexture() const override;
    void acceptButtonDelegate(ZButtonDelegate* delegate) override { m_delegate = delegate; }

    // Tells the delegate; subclasses replace it.
    virtual void notifyClicked();

    void setDelegate(ZButtonDelegate* delegate) { m_delegate = delegate; }
    ZButtonDelegate* getDelegate() const { return m_delegate; }
    // Stores the flag only; the look follows setState.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    bool isPressed() const { return m_pressed; }
    const std::string& getState() const { return m_stateName; }
    bool hasStateImage(const std::string& name) const;
    void setState(const std::string& name);
    void setCommands(const std::string& command, const std::string& param, const std::string& handler);
    void addCommand(const std::string& command, const std::string& param, const std::string& handler);
    void clearCommands() { m_commands.clear(); }
    const std::vector<CommandBinding>& getCommands() const { return m_commands; }
    void setHoverEnabled(bool enabled);
    void setEffectsEnabled(bool enabled) { m_effectsEnabled = enabled; }
    // Press effects on, then finds or makes the down and up effects.
    void ensureEffects();
    // A pressed look and a click without a touch (the back key).
    void press();
    void click();

    void setClickSound(const std::string& sound) { m_clickSound = sound; }
    const std::string& getClickSound() const { return m_clickSound; }
    void setClickSoundOverride(const std::string& sound) { m_clickSoundOverride = sound; }
    bool isHoverable() const { return m_hoverable; }
    float getGlow() const { return m_glow; }
    void setGlow(float glow) { m_glow = glow; }
    // Set by the press effects' scale action.
    void setPressScale(const ofPoint& scale) { m_pressScale = scale; }
    const ofPoint& getPressScale() const { return m_pressScale; }
    Widget* getDownEffect() const { return m_downEffect; }
    Widget* getUpEffect() const { return m_upEffect; }
    ZImage* getPressedOverlay() const { return m_overlay.get(); }
    const std::string& getStateImagePath(const std::string& state) const;
    const std::vector<std::pair<std::string, std::string>>& getMessages() const { return m_messages; }

protected:
    // Whether the point, in the parent's space, lies strictly inside the bounds.
    bool containsPoint(const ofPoint& point) const;

private:
    void applyStateImage();
    void showStateChildren(const std::string& name);
    Widget* findOrCreateEffect(const std::string& name, const std::string& xmlFile);
    void dropOverlay();
    // The look after a press ends, with or without a click.
    void releaseLook(bool clearState);
    void playPropertySound(const std::string& property);

    std::string m_clickSoundOverride;
    std::vector<CommandBinding> m_commands;
    std::string m_clickSound = "click";
    bool m_hoverable = true;
    ZButtonDelegate* m_delegate = nullptr;
    Widget* m_downEffect = nullptr; // children owned through the tree
    Widget* m_upEffect = nullptr;
    std::map<std::string, Widget*> m_stateChildren;
    std::map<std::string, std::string> m_stateImagePaths;
    std::map<std::string, ScalingImage*> m_stateImages;
    bool m_enabled = true;
    bool m_pressed = false;
    bool m_hovered = false;
    float m_glow = 0.0f;
    ofPoint m_pressScale{1.0f, 1.0f, 0.0f};
    std::string m_stateName;
    bool m_hoverGlowEnabled = true;
    bool m_effectsEnabled = true;
    std::unique_ptr<ZImage> m_overlay;
    std::vector<std::pair<std::string, std::string>> m_messages;
    bool m_hasPressedImage = false;
    std::vector<std::unique_ptr<ZEvent>> m_events;
};
