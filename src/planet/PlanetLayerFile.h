#pragma once

#include <cstddef>
#include <string>
#include <vector>

// One "Layer" of "/planet/planet.xml": a picture of the planet, linked by its name to the
// planet element of that name (decorations have no element).
struct PlanetLayerInfo {
    std::string name;
    std::string path;
    float x = 0.0f;
    float y = 0.0f;
    int width = 0;
    int height = 0;
    int prior = 0;
};

// Reads the top-level "Layer" elements of a planet file's text in document order; false
// (logged with the path) when the text does not parse. Past kMaxPlanetLayers the rest are
// left out (logged). Bad numbers are logged and keep their defaults.
bool readPlanetLayers(const std::string& text, const std::string& path, std::vector<PlanetLayerInfo>& layers);

// A layer file of ours holds about twenty element layers and some decorations.
inline constexpr std::size_t kMaxPlanetLayers = 65536;

// "/planet/images" and the part of the layer's path from its last slash on, with ".png"; a
// path without a slash is taken whole as the file name.
std::string planetLayerImagePath(const std::string& layerPath);
