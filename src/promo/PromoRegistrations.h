#pragma once

// The promotions' widgets by their factory names.
void registerPromoTypes();
