#pragma once

// Whether the planet cinema still had unfinished effects after its last start or update. The
// cinema sets it; the mission panel holds its congratulations back while it is set.
bool planetCinemaBusy();
void setPlanetCinemaBusy(bool busy);
