#pragma once

#include <string>

// Whether "host" or "host:port" names this machine ("localhost", "[::1]", 127.x.x.x).
bool isLoopbackHost(const std::string& hostAndPort);

// An address that carries a token or a secret, read from the bundle settings alone (never
// from the configuration, which the game server and the player's file write): used only
// when it is "https://" and a host, or "http://" and a loopback host (a local test server).
// Empty when the bundle has none; empty, logged once a key, when it is refused.
std::string bundleSecretAddress(const std::string& key);

// A secret of the bundle settings alone ("" when absent).
std::string bundleSecret(const std::string& key);
