#include "render/widgets/ButtonWidgetFactories.h"

#include "core/app/FactoryRegistry.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/ZCheckButton.h"

void registerTextAndButtonTypes()
{
    FactoryRegistry& registry = FactoryRegistry::instance();
    registry.registerType<Label>("Text");
    registry.registerType<PropertyLabel>("PropertyText");
    registry.registerType<ReactionPropertyLabel>("ReactionPropertyText");
    registry.registerType<ZButton>("Button");
    registry.registerType<ZCheckButton>("CheckButton");
    registry.registerType<ZRadioButton>("RadioButton");
    registry.registerType<ToolbarButton>("ToolbarButton");
}
