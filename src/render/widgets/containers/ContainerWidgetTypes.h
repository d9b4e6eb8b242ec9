#pragma once

// Registers the containers under their layout tag names: "ScrollView", "PageController",
// "GalleryControl", "ParallaxController", "WidgetArrange", "Grid", "TabWidget",
// "SynergyWidget", "ProgressBarWidget", "SplashProgressBarWidget" and
// "RadialProgressBarWidget". Running it again is harmless.
void registerContainerWidgetTypes();
