/*
 * Checks that a ScalingImage keeps its virtual size whatever resolution its file has, and that it
 * lands on the right screen pixels. The fixture writes a red picture in two sizes and installs a
 * content scale of 2. Tests load one of them, mostly set the scale with updateScale, then read
 * sizes, the logged draw calls or the window's pixels.
 */
#include "render/image/ScalingImage.h"
#include "GlCallLog.h"
#include "RenderTestSupport.h"
#include "core/text/OfUtils.h"
#include "render/gl/ofGraphics.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

namespace {

class Scaling : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window = rendertest::drawingFrame();
        ASSERT_NE(m_window, nullptr);
        ScalingImage::setContentScaleSource([] { return 2.0f; });
        rendertest::writePng(m_dir.path() / "full.png", rendertest::solid(200, 100, 0xff0000ffu));
        rendertest::writePng(m_dir.path() / "half.png", rendertest::solid(100, 50, 0xff0000ffu));
    }
    // The source is static and would outlast the fixture, so it is taken out for the tests that
    // follow.
    void TearDown() override { ScalingImage::setContentScaleSource(nullptr); }

    std::string path(const std::string& name) const { return (m_dir.path() / name).string(); }

    testsupport::TempDir m_dir;
    host::HostWindow* m_window = nullptr;
};

struct ScaleCase {
    const char* what;
    const char* file;
    float upscale;
    float shrink;
};

TEST_F(Scaling, ReducedPicturesReportTheFullSize)
{
    // Each row comes to 100 units: 200 pixels / 2, then 100 × 2 / 2 for the half picture, then 200
    // shrunk to 100 pixels, × 2 / 2.
    const ScaleCase cases[] = {
        {"full picture", "full", 1, 1},
        {"_2 variant", "half", 2, 1},
        {"shrunk by 2", "full", 1, 2},
    };
    for (const auto& c : cases) {
        ScalingImage image;
        // Set before loading, because the pixels are reduced during the load.
        image.setShrink(c.shrink);
        ASSERT_EQ(image.loadImage(path(c.file), false), OF_LOAD_OK) << c.what;
        image.setUpscale(c.upscale);
        image.updateScale(1.0f);
        EXPECT_FLOAT_EQ(image.getWidth(), 100.0f) << c.what;
        EXPECT_FLOAT_EQ(image.getHeight(), 50.0f) << c.what;
        glcalls::reset();
        image.draw(10, 10);
        auto draws = glcalls::draws();
        ASSERT_EQ(draws.size(), 1u) << c.what;
        // The quad runs from 0 to the drawn width, translated by the scaled position.
        EXPECT_FLOAT_EQ(draws[0].positions[2], 200.0f) << c.what;
    }
}

TEST_F(Scaling, DrawCoversThePixelsItShould)
{
    ScalingImage::setContentScaleSource([] { return 0.5f; });
    ScalingImage image;
    ASSERT_EQ(image.loadImage(path("half"), false), OF_LOAD_OK);
    image.setUpscale(2.0f);
    image.updateScale(1.0f);
    rendertest::freshFrame();
    // Content scale 0.5: virtual (20, 20) is pixel (10, 10); 2 × 100 pixels wide on screen.
    image.draw(20, 20);
    glFinish();
    host::Pixels px = m_window->readPixels();
    EXPECT_EQ(px.at(10, 10), 0xff0000ffu);
    EXPECT_EQ(px.at(9, 10), 0x000000ffu);
    // The 100 × 50 picture covers x 10 to 210 and y 10 to 110 here. At its own size it would end
    // at x 110 and y 60.
    EXPECT_EQ(px.at(127, 60), 0xff0000ffu) << "twice the pixel size reaches past the window";
}

TEST_F(Scaling, ScaleBookkeeping)
{
    ScalingImage image;
    image.setShrink(2.0f);
    ASSERT_EQ(image.loadImage(path("full"), false), OF_LOAD_OK);
    EXPECT_EQ(image.getPixelWidth(), 100.0f) << "pixels halved on load";
    image.updateScale(1.0f);
    // The scale is shrink × upscale × the updateScale argument: 2 × 1 × 1, then 2 × 2 × 1 = 4,
    // then 2 × 2 × 2 = 8. The content scale of 2 is not part of it.
    EXPECT_FLOAT_EQ(image.getScale(), 2.0f);
    image.setUpscale(2.0f);
    EXPECT_FLOAT_EQ(image.getScale(), 4.0f);
    image.updateScale(2.0f);
    EXPECT_FLOAT_EQ(image.getScale(), 8.0f);
}

TEST_F(Scaling, SubsectionIsInVirtualUnits)
{
    ScalingImage image;
    ASSERT_EQ(image.loadImage(path("full"), false), OF_LOAD_OK);
    image.updateScale(1.0f);
    image.drawSubsection(0, 0, 50, 25, 0, 0, 50, 25);
    auto draws = glcalls::draws();
    ASSERT_EQ(draws.size(), 1u);
    // Pixel rectangle (0, 0, 100, 50) of a 200 × 100 picture.
    EXPECT_FLOAT_EQ(draws[0].texCoords[4], 0.5f);
    // 25 units are 50 of the 100 pixel rows, hence 0.5; the 50 units of width are drawn 100 pixels
    // wide.
    EXPECT_FLOAT_EQ(draws[0].texCoords[5], 0.5f);
    EXPECT_FLOAT_EQ(draws[0].positions[2], 100.0f);
}

TEST_F(Scaling, ReloadIsShrunkAgain)
{
    ScalingImage image;
    image.setShrink(2.0f);
    ASSERT_EQ(image.loadImage(path("full"), true), OF_LOAD_OK);
    // A reload that skipped the shrink would bring back all 200 pixels.
    image.reloadTexture();
    EXPECT_EQ(image.getPixelWidth(), 100.0f);
}

} // namespace
