#pragma once

#include "render/widgets/Widget.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace containertest {

// Reads the element text into the widget as if it stood in "layouts/test.xml".
inline void read(Widget& widget, const std::string& xml)
{
    TiXmlDocument doc;
    doc.Parse(xml.c_str());
    ASSERT_NE(doc.RootElement(), nullptr) << xml;
    widget.loadFromXml("layouts/test.xml", doc.RootElement());
}

} // namespace containertest
