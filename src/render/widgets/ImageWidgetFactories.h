#pragma once

class FactoryRegistry;

// The factory names of the picture widgets: "Image", "ImageScale9", "DynamicImage" and
// "BkgImage".
void registerImageWidgetFactories(FactoryRegistry& registry);
