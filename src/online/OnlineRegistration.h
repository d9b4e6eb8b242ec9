#pragma once

// The online services' widgets: the cloud button.
void registerOnlineTypes();
