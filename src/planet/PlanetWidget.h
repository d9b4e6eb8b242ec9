#pragma once

#include "planet/PlanetLayerFile.h"
#include "render/widgets/Widget.h"

#include <vector>

// The planet picture of the planet screen ("PlanetWidget", named "Planet"): a child "root",
// scaled by "/planet/planet_meta.xml", holds one PlanetImage per layer of
// "/planet/planet.xml"; a layer picture shows while its planet element is opened and shown.
// Images named "cloud_01", "cloud_02", ... of the layout turn around the planet's centre.
class PlanetWidget : public Widget {
public:
    static constexpr char kMetaFile[] = "/planet/planet_meta.xml";
    static constexpr char kCloudAnimationFile[] = "/planet/cloud_ani.xml";
    static constexpr char kRootName[] = "root";
    // More clouds than a layout ever places; the numbering ends at the first gap anyway.
    static constexpr int kMaxClouds = 99;

    PlanetWidget() = default;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // With async, each layer's picture is queued once, by the path its picture loads.
    void preload(std::vector<Widget*>& queue, bool async) override;
    void onShow() override;

    // Adds "root" scaled by the meta scale, with one picture per layer.
    void buildLayers(const std::vector<PlanetLayerInfo>& layers, float metaScale);
    // Once per widget: the clouds get their pivot, a random turn and their animation.
    void initClouds();

    // "scale" of the meta file's root; 1 when the file is missing, empty or without it.
    static float readMetaScale();

private:
    std::vector<PlanetLayerInfo> m_layers;
};
