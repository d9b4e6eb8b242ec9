/*
 * Fills the hooks of the button toolkit with functions that work on the animation classes, so that
 * the toolkit can create, show, play and stop effects through plain Widget pointers. The hooks
 * find the concrete type with dynamic_cast, so a widget of another type is left alone. Installing
 * and uninstalling write to the same shared object from buttonServices() and to the separate press
 * scale setter.
 */
#include "app/AnimationServices.h"

#include "animation/AnimationController.h"
#include "animation/ValueActions.h"
#include "animation/particles/ParticleRenderer.h"
#include "render/widgets/ButtonServices.h"
#include "render/widgets/ZButton.h"

#include <memory>
#include <string>

namespace {

bool setPressScale(Widget* widget, const ofPoint& scale)
{
    // The answer tells the caller whether the scale was taken: a null widget and one that is no
    // ZButton both give false.
    auto* button = dynamic_cast<ZButton*>(widget);
    if (button == nullptr)
        return false;
    button->setPressScale(scale);
    return true;
}

} // namespace

void installAnimationServices()
{
    setButtonPressScaleSetter(&setPressScale);
    ButtonServices& services = buttonServices();
    services.createEffect = [](const std::string& name, const std::string& xmlFile) -> std::unique_ptr<Widget> {
        auto effect = std::make_unique<AnimationController>(name);
        effect->setXmlFile(xmlFile);
        // Needs setXmlFile first, since it takes no file name itself.
        effect->loadPendingXml();
        return effect;
    };
    services.isEffect = [](Widget* widget) { return dynamic_cast<AnimationController*>(widget) != nullptr; };
    services.showEffect = [](Widget* effect) {
        if (auto* controller = dynamic_cast<AnimationController*>(effect))
            controller->onShow();
    };
    services.playEffect = [](Widget* effect, bool force) {
        if (auto* controller = dynamic_cast<AnimationController*>(effect))
            controller->play(force);
    };
    services.stopEffect = [](Widget* effect, bool reset) {
        if (auto* controller = dynamic_cast<AnimationController*>(effect))
            controller->stop(reset);
    };
}

void uninstallAnimationServices()
{
    setButtonPressScaleSetter(nullptr);
    ButtonServices& services = buttonServices();
    services.createEffect = nullptr;
    services.isEffect = nullptr;
    services.showEffect = nullptr;
    services.playEffect = nullptr;
    services.stopEffect = nullptr;
}
