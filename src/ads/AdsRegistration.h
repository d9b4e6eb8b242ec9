#pragma once

// Puts the ads' widget names into the factory registry.
void registerAdsTypes();
