/*
 * Turns XML elements into effector objects by looking up the element's tag in the factory
 * registry. registerAnimationFactories() has to fill the registry before the first action is
 * created. createAction() makes one object and calls its load(); composites call createAction()
 * again from there, so a tree is built by recursion, with g_depth counting the levels. Failures
 * are contained at the level where they occur: the caller gets null and decides whether it can go
 * on without that action. loadActionFromText() puts parsing and a nesting check in front of this.
 */
#include "animation/ActionLoader.h"

#include "animation/ActionComposite.h"
#include "animation/ActionXml.h"
#include "animation/AnimatedImage.h"
#include "animation/AnimationController.h"
#include "animation/EffectorWidgetAlpha.h"
#include "animation/EffectorWidgetMove.h"
#include "animation/EffectorWidgetOscillators.h"
#include "animation/EffectorWidgetPopup.h"
#include "animation/EffectorWidgetScale.h"
#include "animation/MessageActions.h"
#include "animation/PostProcess.h"
#include "animation/SWFAnim.h"
#include "animation/SkeletonWidget.h"
#include "animation/ValueActions.h"
#include "animation/ZAniFrame.h"
#include "animation/ZAnim.h"
#include "animation/ZAnimPlayer.h"
#include "animation/particles/ParticleWidget.h"
#include "core/app/FactoryRegistry.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"
#include "core/text/XmlReaders.h"

#include <tinyxml.h>

#include <exception>

namespace {

// Action trees deeper than this are refused: each level is a nested load.
constexpr int kMaxActionDepth = 64;
// Number of createAction() calls currently running inside one another; back at 0 once the
// outermost call returns.
int g_depth = 0;

// Lowers the count on each way out of createAction(), early returns and exceptions included. A
// missed decrement would use up the depth limit for later trees.
struct DepthGuard {
    DepthGuard() { ++g_depth; }
    ~DepthGuard() { --g_depth; }
};

// Needed because this effector is built with an argument, here true, which the tag alone does not
// supply.
std::unique_ptr<im::FactoryObject> createVisible()
{
    return std::make_unique<EffectorWidgetSetVisible>(true);
}

} // namespace

// The strings are the tags that layout files use, so changing one breaks the files that contain
// it. Tag and class name do not always match: "move_up" creates EffectorWidgetMoveBottom, and
// "EfxScale" and "EfxScaleXY" are two different classes. Widgets and actions share one registry,
// so a tag must be unique across both groups.
void registerAnimationFactories(FactoryRegistry& registry)
{
    // The widgets, keyframes and animation targets, then the actions, each in the order of
    // the registration list.
    registry.registerType<AnimatedImage>("Animation");
    registry.registerType<PeriodicAnimatedImage>("PeriodicAnimation");
    registry.registerType<ParticleWidget>("Particles");
    registry.registerType<AnimationController>("AnimController");
    registry.registerType<SWFAnim>("SWFAnim");
    registry.registerType<SkeletonWidget>("SkeletonWidget");
    registry.registerType<ZColorFrame>("ColorFrame");
    registry.registerType<ZPositionFrame>("PositionFrame");
    registry.registerType<ZScaleFrame>("ScaleFrame");
    registry.registerType<ZRotateFrame>("RotateFrame");
    registry.registerType<ZEventFrame>("EventFrame");
    registry.registerType<ZVisibleFrame>("VisibleFrame");
    registry.registerType<ZSkeletonFrame>("SkeletonFrame");
    registry.registerType<ZTarget>("Target");
    registry.registerType<ZAnim>("Anim");
    registry.registerType<ZAnimPlayer>("AnimPlayer");

    registry.registerType<EffectorWidgetMoveBottom>("move_up");
    registry.registerType<EffectorWidgetMoveLeft>("move_left");
    registry.registerType<EffectorWidgetPopup>("EfxPopup");
    registry.registerType<EffectorWidgetAlpha>("EfxAlpha");
    registry.registerType<ActionRepeat>("ActionRepeat");
    registry.registerType<ActionGroup>("ActionGroup");
    registry.registerType<ActionChain>("ActionChain");
    registry.registerType<EffectorWidgetMove>("EfxMove");
    registry.registerType<EffectorWidgetMoveSin>("EfxMoveSin");
    registry.registerType<EffectorWidgetRotateSin>("EfxRotateSin");
    registry.registerType<ActionAniImage>("EfxAniImg");
    registry.registerType<ActionRotate>("EfxRotate");
    registry.registerType<ActionRotateBy>("EfxRotateBy");
    registry.registerType<ActionWait>("EfxWait");
    registry.registerOnce("EfxVisible", &createVisible);
    registry.registerType<EffectorWidgetScale>("EfxScale");
    registry.registerType<ActionScale>("EfxScaleXY");
    registry.registerType<ActionButtonScale>("EfxButtonScaleXY");
    registry.registerType<ActionSendCmd>("EfxSendCmd");
    registry.registerType<ActionColor>("EfxColor");
    registry.registerType<ActionSendEvent>("EfxSendEvent");
    registry.registerType<ActionMoveSpline>("EfxMoveSpline");
    registry.registerType<ActionPlaySound>("EfxPlaySound");
    registry.registerType<EffectorWidgetAlphaAmp>("EfxAlphaAmp");
    registry.registerType<EffectorWidgetScaleAmp>("EfxScaleAmp");
    registry.registerType<ActionMarkedForDelete>("EfxMarkedForDelete");
    registry.registerType<PostProcessAction>("EfxPostProcess");
}

std::unique_ptr<EffectorWidget> createAction(const TiXmlElement* element)
{
    if (!element || !element->Value())
        return nullptr;
    // The outermost action sees a depth of 0 and the 64th level sees 63; the 65th sees 64 and is
    // dropped with everything below it. Its parent still loads, as the composites skip a null
    // child.
    if (g_depth >= kMaxActionDepth) {
        ofLog(OF_ERROR, "%s: actions nested deeper than %d levels; the action is dropped",
              actionContext(element).c_str(), kMaxActionDepth);
        return nullptr;
    }
    DepthGuard depth;
    const std::string tag = element->Value();
    try {
        // Only effectors are of use here: a tag such as "Anim", registered for something else,
        // gives null just like an unknown one.
        std::unique_ptr<EffectorWidget> action = createByName<EffectorWidget>(FactoryRegistry::instance(), tag);
        if (!action) {
            // Other tags that give null are passed over without a message at this point.
            if (tag == "EfxPostProcess")
                ofLog(OF_WARNING, "%s: post-processing actions are not available; the action is skipped",
                      actionContext(element).c_str());
            return nullptr;
        }
        // One unreadable attribute is enough to fail a load. For a composite this also discards
        // the children it has already loaded, since it owns them.
        if (!action->load(element)) {
            ofLog(OF_ERROR, "%s: the action does not load and is dropped", actionContext(element).c_str());
            return nullptr;
        }
        return action;
    } catch (const std::exception& error) {
        ofLog(OF_ERROR, "%s: the action is dropped: %s", actionContext(element).c_str(), error.what());
    } catch (...) {
        ofLog(OF_ERROR, "%s: the action is dropped", actionContext(element).c_str());
    }
    return nullptr;
}

std::unique_ptr<EffectorWidget> loadActionFromText(const std::string& text, const std::string& fileName)
{
    // Checked on the raw text because TinyXML parses nested elements recursively, and a very deep
    // text could exhaust the stack before createAction() counts a level. The limit is 64 + 8 = 72.
    // A text of 66 levels still passes and loses only its deepest actions, while one of 73 is
    // refused as a whole.
    if (xmlNestingDepth(text) > kMaxActionDepth + 8) {
        ofLog(OF_ERROR, "Action file '%s' is nested too deeply; nothing is loaded", fileName.c_str());
        return nullptr;
    }
    TiXmlDocument document;
    // xmlFileOf() reads the file name back from the document's value, so it has to be set before
    // any action loads and reports an error.
    document.SetValue(fileName.c_str());
    parseXml(document, text);
    if (document.Error() || !document.RootElement()) {
        ofLog(OF_ERROR, "Action file '%s' does not parse: %s", fileName.c_str(), document.ErrorDesc());
        return nullptr;
    }
    // The document is destroyed on return. A loaded action must copy what it needs from its
    // element and keep no pointer to it, as ActionRepeat does with its file and owner.
    return createAction(document.RootElement());
}
