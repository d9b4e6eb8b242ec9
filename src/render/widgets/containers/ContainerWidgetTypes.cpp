/*
 * Ties the container widget classes to the strings by which the factory registry knows them, so
 * that containers can be created from a name alone.
 */
#include "render/widgets/containers/ContainerWidgetTypes.h"

#include "core/app/FactoryRegistry.h"
#include "render/widgets/containers/GalleryControl.h"
#include "render/widgets/containers/GridWidget.h"
#include "render/widgets/containers/PageController.h"
#include "render/widgets/containers/ParallaxController.h"
#include "render/widgets/containers/ProgressBarWidget.h"
#include "render/widgets/containers/RadialProgressBarWidget.h"
#include "render/widgets/containers/ScrollView.h"
#include "render/widgets/containers/SplashProgressBarWidget.h"
#include "render/widgets/containers/SynergyWidget.h"
#include "render/widgets/containers/TabWidget.h"
#include "render/widgets/containers/WidgetArrange.h"

// The class is the template argument and the string its key; the two are independent, so renaming
// a class leaves layouts working, while changing a string breaks those that use the old tag. A new
// container needs its include and a line here.
void registerContainerWidgetTypes()
{
    FactoryRegistry& registry = FactoryRegistry::instance();
    registry.registerType<ScrollView>("ScrollView");
    registry.registerType<PageController>("PageController");
    registry.registerType<GalleryControl>("GalleryControl");
    registry.registerType<ParallaxController>("ParallaxController");
    registry.registerType<WidgetArrange>("WidgetArrange");
    // The one key that differs from its class name.
    registry.registerType<GridWidget>("Grid");
    registry.registerType<TabWidget>("TabWidget");
    registry.registerType<SynergyWidget>("SynergyWidget");
    registry.registerType<ProgressBarWidget>("ProgressBarWidget");
    registry.registerType<SplashProgressBarWidget>("SplashProgressBarWidget");
    registry.registerType<RadialProgressBarWidget>("RadialProgressBarWidget");
}
