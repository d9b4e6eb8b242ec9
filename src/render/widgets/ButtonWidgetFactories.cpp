/*
 * Binds layout tag names to the text and button classes in the shared factory registry. The
 * strings are the tags layouts use and can differ from the class names, as "Text" does for Label,
 * so renaming a class must not change its string.
 */
#include "render/widgets/ButtonWidgetFactories.h"

#include "core/app/FactoryRegistry.h"
#include "render/widgets/Label.h"
#include "render/widgets/PropertyLabel.h"
#include "render/widgets/ReactionPropertyLabel.h"
#include "render/widgets/ToolbarButton.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/ZCheckButton.h"
#include "render/widgets/ZRadioButton.h"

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
