#include "render/widgets/WidgetTypes.h"

#include "core/app/FactoryRegistry.h"
#include "game/GamePackages.h"
#include "render/widgets/ConditionExpression.h"
#include "render/widgets/RectWidget.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetXmlSymbolResolver.h"

void registerWidgetTypes()
{
    FactoryRegistry& registry = FactoryRegistry::instance();
    registry.registerType<Widget>("Widget");
    registry.registerType<Widget>("ClipWidget");
    registry.registerType<RectWidget>("RectWidget");
}

void installConditionExpressions()
{
    GamePackages::setExpressionEvaluator([](const std::string& expression) -> std::optional<bool> {
        WidgetXmlSymbolResolver resolver(nullptr);
        return tryEvaluateCondition(expression, &resolver);
    });
}
