#pragma once

// Registers the picture widgets under their layout tag names: "Image", "ImageScale9",
// "DynamicImage" and "BkgImage". Running it again is harmless.
void registerImageWidgetTypes();
