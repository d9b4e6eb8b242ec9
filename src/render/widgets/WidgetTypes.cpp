/*
 * Connects the widget toolkit to the factory registry and to the game packages. Registration has
 * to come before layouts are loaded, since children are created by looking up their tag.
 */
#include "render/widgets/WidgetTypes.h"

#include "core/app/FactoryRegistry.h"
#include "game/GamePackages.h"
#include "render/widgets/ButtonWidgetFactories.h"
#include "render/widgets/ConditionExpression.h"
#include "render/widgets/DataWidgetFactories.h"
#include "render/widgets/ImageWidgetFactories.h"
#include "render/widgets/RectWidget.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetXmlSymbolResolver.h"
#include "render/widgets/containers/ContainerWidgetTypes.h"

void registerWidgetTypes()
{
    FactoryRegistry& registry = FactoryRegistry::instance();
    registerTextAndButtonTypes();
    registerImageWidgetTypes();
    registry.registerType<Widget>("Widget");
    // The same class as "Widget" under a second tag; any clipping comes from the element's clip
    // attributes.
    registry.registerType<Widget>("ClipWidget");
    registry.registerType<RectWidget>("RectWidget");
    registerDataWidgetTypes();
    registerContainerWidgetTypes();
}

void installConditionExpressions()
{
    GamePackages::setExpressionEvaluator([](const std::string& expression) -> std::optional<bool> {
        // Made anew for each expression, so the stored lambda captures nothing that could go out
        // of date.
        WidgetXmlSymbolResolver resolver(nullptr);
        return tryEvaluateCondition(expression, &resolver);
    });
}
