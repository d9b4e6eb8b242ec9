/*
 * Runs a button from layout loading to click. Loading the XML gathers image paths, commands,
 * events and messages; loading resources turns the paths into images keyed by state name, where ""
 * is the default state; showing finds the children named after states. A touch inside sets
 * m_pressed and puts up the pressed look, and a release inside runs the click before that look is
 * taken down. The pressed look is an overlay picture when m_hasPressedImage is set, otherwise
 * press effects together with state children.
 */
#include "render/widgets/ZButton.h"

#include "core/app/Application.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/events/EventBus.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlReaders.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "render/widgets/ButtonServices.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/WidgetRef.h"
#include "render/widgets/WidgetServices.h"

#include <optional>
#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>

namespace {

// An integer attribute read whole; anything else keeps the value.
bool readWholeInt(const TiXmlElement* element, const char* name, int& value)
{
    const char* text = element->Attribute(name);
    if (text == nullptr || *text == '\0')
        return false;
    // 3000000000 was cut to an int unchecked.
    const std::optional<int> parsed = readNumber<int>(text);
    if (!parsed)
        return false;
    value = *parsed;
    return true;
}

} // namespace

ZButton::~ZButton()
{
    // The overlay belongs to this object and the tree was given only a raw pointer, so it is
    // unlinked before the member frees it.
    if (m_overlay)
        removeChild(m_overlay.get());
}

bool ZButton::containsPoint(const ofPoint& point) const
{
    // The inverse of the local matrix brings the point from the parent's space into the button's
    // own, where the bounds are plain. A point exactly on an edge counts as outside.
    return getBounds().containsStrictly(getLocalMatrix().inverted().apply(point));
}

void ZButton::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    // A layout without a size, zero in both directions, switches to automatic sizing. One zero
    // side alone does not.
    const ofRectangle& rect = getRect();
    if (rect.width == 0.0f && rect.height == 0.0f)
        setAutoSize(true);
    if (element == nullptr)
        return;

    // try_emplace keeps a path that is already there, so these attributes fill gaps, while the
    // State elements below overwrite.
    if (const char* image = element->Attribute("image"))
        m_stateImagePaths.try_emplace("", resolvePath(basePath, image));
    if (const char* pressed = element->Attribute("pressed")) {
        m_stateImagePaths.try_emplace("pressed", resolvePath(basePath, pressed));
        m_hasPressedImage = true;
    }
    if (const char* sound = element->Attribute("sound"))
        m_clickSound = sound;
    int hoverable = m_hoverable ? 1 : 0;
    if (readWholeInt(element, "hoverable", hoverable))
        m_hoverable = hoverable != 0;
    else if (element->Attribute("hoverable") != nullptr)
        ofLog(OF_WARNING, "%s: button \"%s\": hoverable \"%s\" is not an integer; kept", basePath.c_str(),
              getName().c_str(), element->Attribute("hoverable"));
    readCommandBindings("Click", element, m_commands);
    for (const TiXmlElement* state = element->FirstChildElement("State"); state != nullptr;
         state = state->NextSiblingElement("State")) {
        const std::string name = getAttrString(state, "name", "");
        const char* image = state->Attribute("image");
        if (name.empty() || image == nullptr)
            continue;
        m_stateImagePaths[name] = resolvePath(basePath, image);
        // A State named "pressed" wins over the "pressed" attribute and switches the overlay off.
        // With pressed="a.png" and a State "pressed" using "b.png", the path becomes that of
        // "b.png" and a touch uses effects and state children.
        if (name == "pressed")
            m_hasPressedImage = false;
    }
    m_downEffect = findOrCreateEffect("button_down_effect", "interface/button_down_effect.xml");
    m_upEffect = findOrCreateEffect("button_up_effect", "interface/button_up_effect.xml");
    setFlip(getAttrInt(element, "flip_x", 0) != 0, getAttrInt(element, "flip_y", 0) != 0);
    loadEventsFromXml(m_events, element, static_cast<Widget*>(this));
    // Messages from an earlier load are replaced only if this element brings its own; otherwise
    // they stay. An entry lacking a name or a value is left out.
    if (element->FirstChildElement("Message") != nullptr) {
        m_messages.clear();
        for (const TiXmlElement* message = element->FirstChildElement("Message"); message != nullptr;
             message = message->NextSiblingElement("Message")) {
            const char* name = message->Attribute("name");
            const char* value = message->Attribute("value");
            if (name != nullptr && value != nullptr)
                m_messages.emplace_back(name, value);
        }
    }
}

// Reuses a child of this name only when the services confirm that it is an effect, so an ordinary
// child with the same name is passed over. A new effect is handed to the tree and only its raw
// pointer comes back. The result is null without a factory or when creation fails, which is why
// the callers test it before playing.
Widget* ZButton::findOrCreateEffect(const std::string& name, const std::string& xmlFile)
{
    const ButtonServices& services = buttonServices();
    for (Widget* child : getChildren())
        if (child->getName() == name && services.isEffect && services.isEffect(child))
            return child;
    if (!services.createEffect)
        return nullptr;
    std::unique_ptr<Widget> effect = services.createEffect(name, xmlFile);
    if (!effect)
        return nullptr;
    Widget* added = addOwnedChild(std::move(effect), kDefaultZ, true);
    if (added != nullptr && services.showEffect)
        services.showEffect(added);
    return added;
}

void ZButton::ensureEffects()
{
    m_effectsEnabled = true;
    m_downEffect = findOrCreateEffect("button_down_effect", "interface/button_down_effect.xml");
    m_upEffect = findOrCreateEffect("button_up_effect", "interface/button_up_effect.xml");
}

bool ZButton::hasStateImage(const std::string& name) const
{
    const auto it = m_stateImages.find(name);
    return it != m_stateImages.end() && it->second != nullptr;
}

const std::string& ZButton::getStateImagePath(const std::string& state) const
{
    // Static, so the returned reference stays valid when the state has no path.
    static const std::string kNone;
    const auto it = m_stateImagePaths.find(state);
    return it != m_stateImagePaths.end() ? it->second : kNone;
}

// A state without a loaded image leaves the present picture in place. The call names ZImage
// because this class's own setTexture would store the image as the default one and come back here.
void ZButton::applyStateImage()
{
    const auto it = m_stateImages.find(m_stateName);
    if (it != m_stateImages.end() && it->second != nullptr)
        ZImage::setTexture(it->second);
}

// A name with no child changes nothing, while the empty name means "default". With children
// "normal" and "pressed", asking for "pressed" hides "normal", but asking for "disabled" leaves
// both as they were.
void ZButton::showStateChildren(const std::string& name)
{
    if (!name.empty() && m_stateChildren.count(name) == 0)
        return;
    const std::string key = name.empty() ? "default" : name;
    for (const auto& [state, child] : m_stateChildren)
        child->setVisible(state == key);
}

void ZButton::dropOverlay()
{
    if (!m_overlay)
        return;
    // Unlinked first, so the tree does not keep a pointer to a freed widget.
    removeChild(m_overlay.get());
    m_overlay.reset();
}

void ZButton::setState(const std::string& name)
{
    if (name == m_stateName)
        return;
    // The state changes during a press: the overlay goes first, or it would cover the new state's
    // picture.
    if (m_hasPressedImage && m_overlay) {
        if (m_stateName != "disabled")
            m_stateName.clear();
        dropOverlay();
        applyStateImage();
    }
    showStateChildren(name);
    m_stateName = name;
    applyStateImage();
}

void ZButton::setTexture(ScalingImage* image)
{
    m_stateImages[""] = image;
    // The path goes too, because onUnloadResources walks the paths: without one it neither
    // releases nor forgets an image the caller supplied.
    m_stateImagePaths.erase("");
    applyStateImage();
}

ScalingImage* ZButton::getTexture() const
{
    const auto it = m_stateImages.find("");
    return it != m_stateImages.end() ? it->second : nullptr;
}

void ZButton::setCommands(const std::string& command, const std::string& param, const std::string& handler)
{
    m_commands.clear();
    addCommand(command, param, handler);
}

void ZButton::addCommand(const std::string& command, const std::string& param, const std::string& handler)
{
    m_commands.emplace_back(command, std::vector<std::string>{param}, handler);
}

void ZButton::setHoverEnabled(bool enabled)
{
    m_hoverGlowEnabled = enabled;
    if (!enabled)
        m_hovered = false;
}

void ZButton::onLoadResources(bool async)
{
    Widget::onLoadResources(async);
    ImageManager* images = pictureServices().getImageManager();
    if (images == nullptr)
        return;
    for (const auto& [state, path] : m_stateImagePaths) {
        if (path.empty())
            continue;
        // The asynchronous pass only requests the files and stores no image; a later synchronous
        // pass fills m_stateImages.
        if (async) {
            images->loadImageAsync(path, false, false, 0);
        } else if (!hasStateImage(state)) {
            // Taken only when the state has none, so each path holds one reference.
            m_stateImages[state] = images->getImage(path, false);
        }
    }
}

void ZButton::onUnloadResources()
{
    ImageManager* images = pictureServices().getImageManager();
    for (const auto& [state, path] : m_stateImagePaths) {
        if (path.empty())
            continue;
        const auto it = m_stateImages.find(state);
        if (it == m_stateImages.end())
            continue;
        // The widget lets go of the picture before its reference is released, so it is not left
        // showing an image that may be gone.
        if (it->second != nullptr && getTexturePart().image == it->second)
            clearTexture();
        if (it->second != nullptr && images != nullptr)
            images->releaseImage(path);
        // Forgotten here so that the next load finds the state empty and takes a new reference.
        // The loop walks the paths, not this map, so the erase does not disturb it.
        m_stateImages.erase(it);
    }
    Widget::onUnloadResources();
}

void ZButton::onShow()
{
    Widget::onShow();
    applyStateImage();
    // Undoes a press scale left by an effect that did not finish before the button was last
    // hidden.
    m_pressScale = ofPoint(1.0f, 1.0f, 0.0f);
    // The map holds raw child pointers, so it is rebuilt on each show. For each name the first
    // matching child is taken.
    m_stateChildren.clear();
    auto registerChild = [this](const std::string& name) {
        for (Widget* child : getChildren())
            if (child->getName() == name) {
                m_stateChildren[name] = child;
                return;
            }
    };
    registerChild("pressed");
    registerChild("normal");
    registerChild("default");
    for (const auto& [state, path] : m_stateImagePaths)
        if (!state.empty())
            registerChild(state);
    showStateChildren("normal");
}

void ZButton::onHide()
{
    // A press cut short by the hide: the overlay shows a picture the hide releases.
    m_pressed = false;
    dropOverlay();
    Widget::onHide();
}

bool ZButton::touchDown(const ofPoint& point)
{
    // Children come first: when one takes the touch, the button is not pressed.
    if (Widget::touchDown(point))
        return true;
    if (!m_enabled)
        return false;
    if (!containsPoint(point)) {
        m_pressed = false;
        return false;
    }
    m_pressed = true;
    const ButtonServices& services = buttonServices();
    // The overlay is built only if none is up, so a repeated touch does not stack a second one.
    if (!m_hasPressedImage || m_overlay) {
        if (m_downEffect != nullptr && m_effectsEnabled && services.playEffect)
            services.playEffect(m_downEffect, true);
        showStateChildren("pressed");
    } else {
        m_overlay = std::make_unique<ZImage>("pressed");
        const auto it = m_stateImages.find("pressed");
        if (it != m_stateImages.end() && it->second != nullptr)
            m_overlay->setTexture(it->second);
        // The overlay is a child, so its rectangle starts at 0, 0 in the button's own space and
        // covers its full size.
        m_overlay->setRect(ofRectangle(0, 0, getRect().width, getRect().height));
        addChild(m_overlay.get(), 0, true);
    }
    return true;
}

// Takes down whichever pressed look is in use. With an overlay up, clearState also returns the
// button to its default state unless it is "disabled": in state "hot", dragging the finger off
// ends in "", while lifting it inside keeps "hot".
void ZButton::releaseLook(bool clearState)
{
    const ButtonServices& services = buttonServices();
    if (m_hasPressedImage) {
        if (m_overlay) {
            if (clearState && m_stateName != "disabled")
                m_stateName.clear();
            dropOverlay();
        }
        applyStateImage();
        return;
    }
    if (m_downEffect != nullptr && m_upEffect != nullptr && m_effectsEnabled) {
        // The down effect is stopped before the up effect starts, so the two do not work on the
        // button together.
        if (services.stopEffect)
            services.stopEffect(m_downEffect, true);
        if (services.playEffect)
            services.playEffect(m_upEffect, true);
    }
    showStateChildren("normal");
}

void ZButton::touchMoved(const ofPoint& point)
{
    if (!m_pressed || !m_enabled) {
        Widget::touchMoved(point);
        return;
    }
    if (containsPoint(point))
        return;
    // Leaving the bounds ends the press for good: sliding back in does not restore it, and the
    // later release goes to the base class without a click.
    m_pressed = false;
    releaseLook(true);
}

void ZButton::touchUp(const ofPoint& point)
{
    if (!m_pressed || !m_enabled) {
        Widget::touchUp(point);
        return;
    }
    // Cleared before the click, so a handler that asks isPressed() gets false and a nested touchUp
    // cannot click again.
    m_pressed = false;
    if (containsPoint(point)) {
        // The click's handlers may destroy this button.
        const WidgetRef self(this);
        click();
        if (!self)
            return;
    }
    releaseLook(false);
}

void ZButton::touchCancelled(const ofPoint& point)
{
    if (!m_pressed || !m_enabled) {
        Widget::touchCancelled(point);
        return;
    }
    m_pressed = false;
    releaseLook(false);
}

// Runs the click in a fixed order: look, sound, commands, events, messages, delegate, then the
// interaction event. It tests neither m_enabled nor m_pressed, so a call from code also clicks a
// disabled button; the touch methods make those checks themselves.
void ZButton::click()
{
    const ButtonServices& services = buttonServices();
    if (m_hasPressedImage) {
        applyStateImage();
    } else if (m_downEffect != nullptr && m_upEffect != nullptr && m_effectsEnabled) {
        if (services.stopEffect)
            services.stopEffect(m_downEffect, true);
        if (services.playEffect)
            services.playEffect(m_upEffect, true);
    }

    // The override is copied into the stored sound, so getClickSound() reports it from this click
    // on.
    if (!m_clickSoundOverride.empty())
        m_clickSound = m_clickSoundOverride;
    playInterfaceSound(m_clickSound, false);

    // Copies: a handler may change or delete the bindings and events while they run, or
    // destroy the button itself; then the rest of the click has nobody to speak for.
    const WidgetRef self(this);
    const std::vector<CommandBinding> commands = m_commands;
    // Runs over the copy, so the remaining bindings are still dispatched if one of them destroys
    // the button.
    for (const CommandBinding& binding : commands)
        CommandHandlerRegistry::instance().dispatch(binding);
    if (!self)
        return;
    for (std::size_t i = 0; i < m_events.size() && self; ++i)
        dispatchEvent(m_events[i].get());
    if (!self)
        return;
    if (Application* app = Application::instance())
        for (const auto& [name, value] : m_messages)
            app->getMessageQueue().addMessage(name, value);
    notifyClicked();
    // The delegate may destroy the button as well, so the guard is tested once more before its
    // pointer is passed on.
    if (self)
        dispatchZEvent("e_user_interaction", static_cast<Widget*>(this), "{}");
}

void ZButton::notifyClicked()
{
    if (m_delegate != nullptr)
        m_delegate->onButtonClicked(this);
}

// Writes the state name directly instead of calling setState, so the state children are not
// switched.
void ZButton::press()
{
    m_pressed = true;
    if (m_hasPressedImage) {
        m_stateName = "pressed";
        applyStateImage();
    } else if (m_downEffect != nullptr && m_effectsEnabled && buttonServices().playEffect) {
        buttonServices().playEffect(m_downEffect, true);
    }
    click();
}

void ZButton::playPropertySound(const std::string& property)
{
    if (!hasProperty(property))
        return;
    const std::string sound = getString(property, "");
    playInterfaceSound(sound, false);
}

bool ZButton::hover(const ofPoint& point)
{
    if (!m_hoverGlowEnabled)
        return false;
    if (containsPoint(point)) {
        // The sound plays only on the step from outside to inside, not on each move within the
        // button.
        const bool before = m_hovered;
        m_hovered = true;
        if (!before && m_hoverable)
            playPropertySound("sfx_btn_hover");
        return m_hoverable;
    }
    m_hovered = false;
    return false;
}

void ZButton::update(const ZTime& dt)
{
    if (m_hoverable && m_enabled) {
        // This check can only end a hover, not start one. It catches a button that moves away from
        // under a resting pointer, when no hover call may come. The touch point is taken through
        // the inverse world matrix, unlike in containsPoint, which expects the parent's space.
        if (m_hovered)
            m_hovered =
                getBounds().containsStrictly(getInverseWorldMatrix().apply(widgetServices().getLastTouchPoint()));
        // The glow takes 0.4 seconds to rise from 0 to 1 and 0.5 seconds to fall back. A step of
        // 0.1 seconds adds 0.25 or removes 0.2, and the clamp stops it at either end.
        const float rate = m_hovered && m_hoverGlowEnabled ? 2.5f : -2.0f;
        m_glow = std::clamp(m_glow + static_cast<float>(dt.toSeconds()) * rate, 0.0f, 1.0f);
    }
    Widget::update(dt);
}

void ZButton::drawContent()
{
    ZImage::drawContent();
    if (!m_hoverable || m_glow <= 0.001f)
        return;
    // The top byte of the colour is its alpha, so the glow fades with the button. Full glow on an
    // opaque button gives 1.0 * 0.3 * 255 = 76.5, cut to 76.
    const int alpha = static_cast<int>(m_glow * 0.3f * static_cast<float>(getColor() >> 24));
    ofPushColorMultiplier(255, 255, 255, alpha);
    ofEnableAdditiveBlending();
    // The same picture is drawn again and added to the first, which brightens it. Normal blending
    // and the colour multiplier are then restored for whatever is drawn next.
    ZImage::drawContent();
    ofEnableAlphaBlending();
    ofPopColorMultiplier();
}

void ZButton::beginDraw()
{
    // The press scale is applied just for the base call and then taken back, so getScale() keeps
    // reporting the layout's value. A scale of 2 with a press scale of 0.9 is drawn at 1.8.
    const ofPoint scale = getScale();
    // x and y only: the press scale's z is 0 and a flat z scale means nothing in 2D.
    setScale(ofPoint(scale.x * m_pressScale.x, scale.y * m_pressScale.y, scale.z));
    Widget::beginDraw();
    setScale(scale);
}

void ZButton::onChildResized(Widget* child)
{
    Widget::onChildResized(child);
    const ofRectangle& original = getOriginalRect();
    // Only a button whose original rectangle had no size grows with its children; a given size is
    // kept.
    if (original.width == 0.0f && original.height == 0.0f)
        fitToChildren(false);
}
