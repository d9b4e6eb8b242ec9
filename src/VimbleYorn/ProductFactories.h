#pragma once

// The product's factory names; called before the Application exists, so before the shared
// registrations of its constructor.
void registerProductFactories();
