#pragma once

// Registers the ten logic condition kinds under their factory names ("initial",
// "check_elements", ...) and makes episodes read their "Actions" into a ConditionList.
// Each name is registered once for the life of the process; calling it again is harmless.
void registerConditionTypes();
