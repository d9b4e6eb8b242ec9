/*
 * Fills a factory registry with pairs of name and class, so that widgets, screens and switch
 * animations can be asked for by name. The names are plain strings chosen apart from the class
 * names, and the options screens are added by a function of their own, in the middle of the list.
 */
#include "screens/ScreenTypes.h"

#include "core/app/FactoryRegistry.h"
#include "screens/Dialog.h"
#include "screens/Layout.h"
#include "screens/LayoutCustomChangeWidget.h"
#include "screens/LayoutSwitchAnimation.h"
#include "screens/PaneControllerWidget.h"
#include "screens/PriceTag.h"
#include "screens/ZMessageBox.h"
#include "screens/menus/GalleryWidget.h"
#include "screens/menus/LayoutMainMenu.h"
#include "screens/menus/MainMenuGallery.h"
#include "screens/menus/PlayMenu.h"
#include "screens/menus/PlayMenuLandscape.h"
#include "screens/options/OptionsTypes.h"

void registerScreenTypes(FactoryRegistry& registry)
{
    // Widgets, screens, then the screen switch animations, as the registration list orders them.
    registry.registerType<Dialog>("Dialog");
    registry.registerType<PriceTag>("PriceTag");
    // Registered without the class's "Widget" ending; renaming the class must leave this string
    // alone.
    registry.registerType<PaneControllerWidget>("PaneController");
    registry.registerType<MainMenuGallery>("MainMenuGallery");
    registry.registerType<GalleryWidget>("GalleryWidget");
    registry.registerType<Layout>("Layout");
    registry.registerType<LayoutCustomChangeWidget>("LayoutCustomChangeWidget");
    registry.registerType<PlayMenu>("PlayMenu");
    registry.registerType<PlayMenuLandscape>("PlayMenuLandscape");
    registry.registerType<LayoutMainMenu>("LayoutMainMenu");
    registerOptionsScreenTypes(registry);
    // "none" is a real entry with its own class, not the absence of an animation.
    registry.registerType<LayoutSwitchAnimationInstant>("none");
    registry.registerType<LayoutSwitchAnimationCrossFade>("crossfade");
    registry.registerType<LayoutSwitchAnimationCrossFade2>("crossfade2");
    registry.registerType<LayoutSwitchAnimationCrossFadePlanet>("crossfade_planet");
}
