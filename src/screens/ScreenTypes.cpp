#include "screens/ScreenTypes.h"

#include "core/app/FactoryRegistry.h"
#include "screens/Dialog.h"
#include "screens/Layout.h"
#include "screens/LayoutCustomChangeWidget.h"
#include "screens/LayoutSwitchAnimation.h"
#include "screens/PaneControllerWidget.h"
#include "screens/PriceTag.h"
#include "screens/ZMessageBox.h"
#include "screens/options/OptionsTypes.h"

void registerScreenTypes(FactoryRegistry& registry)
{
    registry.registerType<LayoutSwitchAnimationInstant>("none");
    registry.registerType<LayoutSwitchAnimationCrossFade>("crossfade");
    registry.registerType<LayoutSwitchAnimationCrossFade2>("crossfade2");
    registry.registerType<LayoutSwitchAnimationCrossFadePlanet>("crossfade_planet");
    registry.registerType<Layout>("Layout");
    registry.registerType<PriceTag>("PriceTag");
    registry.registerType<Dialog>("Dialog");
    registry.registerType<LayoutCustomChangeWidget>("LayoutCustomChangeWidget");
    registry.registerType<PaneControllerWidget>("PaneController");
    registerOptionsScreenTypes(registry);
}
