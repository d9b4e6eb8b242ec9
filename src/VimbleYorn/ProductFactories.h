#pragma once

// The product's factory names; called before the Application exists, so before the shared
// registrations of its constructor.
void registerProductFactories();
// The same after the planet's registration: planet mode lies above the product layer, so the
// caller hands it in, and it runs first.
void registerProductFactories(void (*registerPlanet)());
