/*
 * Reads a piece of layout XML into a widget, and draws a widget with a loaded font on a fresh
 * frame whose pixels a test can compare.
 */
#pragma once

#include "FontTestSupport.h"
#include "RenderTestSupport.h"
#include "render/font/FontManager.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/Widget.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

namespace textwidgettest {

// Reads the element text into the widget as if it stood in "layouts/test.xml".
inline void read(Widget& widget, const std::string& xml)
{
    TiXmlDocument doc;
    doc.Parse(xml.c_str());
    ASSERT_NE(doc.RootElement(), nullptr) << xml;
    // The document is destroyed on return, so the element is valid for this call alone.
    widget.loadFromXml("layouts/test.xml", doc.RootElement());
}

// A headless frame with a font manager holding "Body" (DejaVu Sans 20, lines of 24).
class FontFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window = rendertest::drawingFrame();
        ASSERT_NE(m_window, nullptr);
        ScalingImage::setContentScaleSource(nullptr);
        // The line height comes before the size here, the other way round than in
        // fonttest::loadFont.
        ASSERT_NE(m_fonts.loadFont("Body", fonttest::fontFile(), 24, 20, m_mapper.table), nullptr);
        FontManager::setInstance(&m_fonts);
    }
    // Clears the global pointer while m_fonts still exists.
    void TearDown() override { FontManager::setInstance(nullptr); }

    host::Pixels frame(Widget& widget)
    {
        rendertest::freshFrame();
        // Opaque white, so that a colour left by an earlier draw doesn't tint the widget.
        ofSetHexColor(0xffffffffu);
        widget.draw();
        glFinish();
        return m_window->readPixels();
    }

    host::HostWindow* m_window = nullptr;
    fonttest::Mapper m_mapper{uniMapper::defaultCharset() + "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F"};
    FontManager m_fonts;
};

} // namespace textwidgettest
