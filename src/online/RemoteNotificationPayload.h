#pragma once

#include <string>

// Prepares a push payload before the application takes it apart: a bonus or news item
// without a message of its own gets the alert text as its message. A payload that lacks
// the platform part, its alert, the game's part, its kind or its parameters comes back
// unchanged; a prepared one comes back written compactly.
std::string parseRemoteNotification(const std::string& payload);
