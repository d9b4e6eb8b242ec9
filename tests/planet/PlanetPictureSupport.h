#pragma once

#include "core/text/XmlParse.h"
#include "planet/PlanetWidget.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace planettest {

// A planet picture read from the layout text, added to the parent.
inline PlanetWidget& addPlanetWidget(Widget& parent, const std::string& layout = "<PlanetWidget name=\"Planet\"/>")
{
    TiXmlDocument document;
    EXPECT_TRUE(parseXml(document, layout));
    auto planet = std::make_unique<PlanetWidget>();
    PlanetWidget* made = planet.get();
    parent.addOwnedChild(std::move(planet));
    made->loadFromXml("planet_test.xml", document.RootElement());
    return *made;
}

} // namespace planettest
