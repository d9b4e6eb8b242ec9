#pragma once

// The product's factory names; called before the Application exists, so before the shared
// registrations of its constructor.
// Planet mode lies above the product layer: the caller hands its registration in, and it
// runs first.
void registerProductFactories(void (*registerPlanet)() = nullptr);
