/*
 * Ties layout tag names to picture widget types in the shared factory registry, so it has to run
 * before a layout that uses these tags is loaded.
 */
#include "render/widgets/ImageWidgetFactories.h"

#include "core/app/FactoryRegistry.h"
#include "render/widgets/BkgImage.h"
#include "render/widgets/DynamicImage.h"
#include "render/widgets/ZImage.h"
#include "render/widgets/ZImageScale9.h"

void registerImageWidgetTypes()
{
    FactoryRegistry& registry = FactoryRegistry::instance();
    registry.registerType<ZImage>("Image");
    registry.registerType<ZImageScale9>("ImageScale9");
    registry.registerType<DynamicImage>("DynamicImage");
    registry.registerType<BkgImage>("BkgImage");
}
