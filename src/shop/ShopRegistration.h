#pragma once

// Puts the money shop's widget names into the factory registry.
void registerShopTypes();
