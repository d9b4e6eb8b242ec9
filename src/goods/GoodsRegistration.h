#pragma once

// Registers the factory names of the goods ("mana", "hint1", ... "bonuspack") and of the
// artifact hint goods.
void registerGoodsTypes();
