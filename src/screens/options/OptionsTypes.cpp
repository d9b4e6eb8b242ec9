/*
 * Ties each options screen class to the string it is registered under.
 */
#include "screens/options/OptionsTypes.h"

#include "core/app/FactoryRegistry.h"
#include "screens/options/LayoutCredits.h"
#include "screens/options/LayoutLanguage.h"
#include "screens/options/LayoutOptionsLandscape.h"
#include "screens/options/LayoutPinCode.h"

void registerOptionsScreenTypes(FactoryRegistry& registry)
{
    registry.registerType<LayoutOptions>("LayoutOptions");
    registry.registerType<LayoutOptionsLandscape>("LayoutOptionsLandscape");
    // This name lacks the "Layout" prefix the others have; look-ups must use it exactly as
    // spelled.
    registry.registerType<LayoutPinCode>("PinCode");
    registry.registerType<LayoutLanguage>("LayoutLanguage");
    registry.registerType<LayoutCredits>("LayoutCredits");
}
