#pragma once

// The promotion widgets that layout files create by name.
void registerPromoTypes();
