#pragma once

// The widgets bound to game data: score, badges, event switch, condition checker and the
// build identity labels.
void registerDataWidgetTypes();
