#pragma once

// Registers the widget types of the status bar, the notification popup and the episode
// widgets under their names.
void registerProgressTypes();
