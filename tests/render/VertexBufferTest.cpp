/*
 * Checks when OGLVertexBuffer sends its gathered vertices to GL and with what state. Primitives
 * wait in the buffer until flush(), or until the next one has another image or mode or no longer
 * fits; one larger than the whole capacity is drawn at once. A quad goes out as two triangles, six
 * vertices, so the recorded vertex counts show where batches were cut. Pixels read back confirm
 * that each batch had the right texture and colours.
 */
#include "GlCallLog.h"
#include "RenderTestSupport.h"
#include "core/text/OfUtils.h"
#include "render/gl/OGLVertexBuffer.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ofImage.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

namespace {

using Vertex = VertexBuffer::Vertex;

// Builds an opaque white square. u and v are in picture pixels, not 0 to 1, and the defaults match
// the 8 x 6 pictures of the fixture. A null image stands for an untextured quad.
VertexBuffer::Quad quad(float x, float y, float size, ofBaseHasTexture* image, std::uint64_t mode, float texW = 8.0f,
                        float texH = 6.0f)
{
    VertexBuffer::Quad q;
    // Corners 0 top left, 1 top right, 2 bottom left, 3 bottom right: triangles 0 1 3 and 3 2 1.
    const float xs[4] = {x, x + size, x, x + size};
    const float ys[4] = {y, y, y + size, y + size};
    const float us[4] = {0, texW, 0, texW};
    const float vs[4] = {0, 0, texH, texH};
    for (int i = 0; i < 4; ++i) {
        Vertex& v = q.vertices[i];
        v.x = xs[i];
        v.y = ys[i];
        v.r = v.g = v.b = 255;
        v.a = 255;
        v.u = us[i];
        v.v = vs[i];
    }
    q.image = image;
    q.mode = mode;
    return q;
}

// Supplies a fresh frame and two one-colour pictures loaded from a temporary directory. At 8 x 6
// they do not fill their 8 x 8 storage, so pixel and texture coordinates differ in scale between
// the axes.
class Batching : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has the full temporary path taken as it is, without a data folder put in front.
        ofDisableDataPath();
        m_window = rendertest::freshFrame();
        ASSERT_NE(m_window, nullptr);
        ofDisableTextureEdgeHack();
        // Must come before the images are loaded, because their storage size is fixed then.
        ofSetTexturePowerOfTwo(true);
        rendertest::writePng(m_dir.path() / "red.png", rendertest::solid(8, 6, 0xff0000ffu));
        rendertest::writePng(m_dir.path() / "green.png", rendertest::solid(8, 6, 0x00ff00ffu));
        ASSERT_EQ(m_red.loadImage((m_dir.path() / "red").string(), false), OF_LOAD_OK);
        ASSERT_EQ(m_green.loadImage((m_dir.path() / "green").string(), false), OF_LOAD_OK);
        // Done last, so the GL calls made while loading do not show up in the tests' counts.
        glcalls::reset();
    }
    void TearDown() override { ofSetTexturePowerOfTwo(false); }

    testsupport::TempDir m_dir;
    host::HostWindow* m_window = nullptr;
    ofImage m_red;
    ofImage m_green;
};

TEST_F(Batching, SameImageAndModeIsOneDraw)
{
    OGLVertexBuffer buffer(64);
    buffer.addQuad(quad(0, 0, 10, &m_red, 1));
    buffer.addQuad(quad(20, 0, 10, &m_red, 1));
    // Adding alone draws nothing while the image and mode stay the same and there is room.
    EXPECT_TRUE(glcalls::draws().empty());
    buffer.flush();
    auto draws = glcalls::draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].mode, static_cast<unsigned>(GL_TRIANGLES));
    EXPECT_EQ(draws[0].count, 12);
    EXPECT_TRUE(draws[0].texturing);
    EXPECT_TRUE(draws[0].colorArray);
    EXPECT_EQ(draws[0].boundTexture, m_red.getTextureReference().getTextureData().textureID);
    // Corner order 0 1 3 3 2 1, with u and v turned into texture coordinates (8 × 6 in 8 × 8).
    EXPECT_FLOAT_EQ(draws[0].positions[4], 10.0f);
    // Indices 4 and 5 are x and y of the third vertex sent, which is corner 3 at (10, 10). Its u
    // and v become 8 / 8 = 1 and 6 / 8 = 0.75.
    EXPECT_FLOAT_EQ(draws[0].positions[5], 10.0f);
    EXPECT_FLOAT_EQ(draws[0].texCoords[4], 1.0f);
    EXPECT_FLOAT_EQ(draws[0].texCoords[5], 0.75f);

    glFinish();
    host::Pixels px = m_window->readPixels();
    // The quads cover x 0 to 9 and 20 to 29, so x = 15 falls in the gap and must stay black.
    EXPECT_EQ(px.at(5, 5), 0xff0000ffu);
    EXPECT_EQ(px.at(25, 5), 0xff0000ffu);
    EXPECT_EQ(px.at(15, 5), 0x000000ffu);

    glcalls::reset();
    buffer.flush();
    EXPECT_TRUE(glcalls::draws().empty()) << "an empty buffer issues nothing";
}

// Two quads added to a buffer of the given capacity, counted in vertices; the first is the red
// picture with mode 1.
struct BatchCase {
    const char* what;
    unsigned capacity;
    bool secondImageDiffers;
    std::uint64_t secondMode;
    std::vector<int> drawCounts; // after adding both quads and flushing
};

TEST_F(Batching, BatchBreaks)
{
    // A quad is never split here: with room for 11, 6 + 6 = 12 does not fit, so the first six go
    // out before the second quad is stored. With room for 12 both fit exactly and leave in one
    // draw.
    const BatchCase cases[] = {
        {"same everything", 64, false, 1, {12}},  {"other image", 64, true, 1, {6, 6}},
        {"other mode", 64, false, 2, {6, 6}},     {"full at six", 6, false, 1, {6, 6}},
        {"full at eleven", 11, false, 1, {6, 6}}, {"exactly twelve", 12, false, 1, {12}},
    };
    for (const auto& c : cases) {
        glcalls::reset();
        OGLVertexBuffer buffer(c.capacity);
        buffer.addQuad(quad(0, 0, 10, &m_red, 1));
        buffer.addQuad(quad(20, 0, 10, c.secondImageDiffers ? &m_green : &m_red, c.secondMode));
        buffer.flush();
        auto draws = glcalls::draws();
        ASSERT_EQ(draws.size(), c.drawCounts.size()) << c.what;
        for (std::size_t i = 0; i < draws.size(); ++i)
            EXPECT_EQ(draws[i].count, c.drawCounts[i]) << c.what << " draw " << i;
    }
}

TEST_F(Batching, ImageChangeDrawsEachWithItsTexture)
{
    OGLVertexBuffer buffer(64);
    buffer.addQuad(quad(0, 0, 10, &m_red, 1));
    buffer.addQuad(quad(20, 0, 10, &m_green, 1));
    buffer.flush();
    auto draws = glcalls::draws();
    // The waiting quad is drawn before the new image takes over. If the texture were looked up
    // only at the final flush, both quads would appear green.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].boundTexture, m_red.getTextureReference().getTextureData().textureID);
    EXPECT_EQ(draws[1].boundTexture, m_green.getTextureReference().getTextureData().textureID);
    glFinish();
    host::Pixels px = m_window->readPixels();
    EXPECT_EQ(px.at(5, 5), 0xff0000ffu);
    EXPECT_EQ(px.at(25, 5), 0x00ff00ffu);
}

TEST_F(Batching, UntexturedTriangleKeepsItsCoordinates)
{
    OGLVertexBuffer buffer(16);
    VertexBuffer::Triangle t;
    // The sample at (5, 5) lies well inside, since the slanted edge runs where x + y = 30.
    const float pts[3][2] = {{0, 0}, {30, 0}, {0, 30}};
    for (int i = 0; i < 3; ++i) {
        t.vertices[i].x = pts[i][0];
        t.vertices[i].y = pts[i][1];
        t.vertices[i].r = 255;
        t.vertices[i].b = 255;
        t.vertices[i].a = 255;
        t.vertices[i].u = 7;
        t.vertices[i].v = 9;
    }
    // No image was set on the triangle, so the default means untextured. There is no picture size
    // to divide by, and u and v pass through as 7 and 9. Green was not set either and shows as 0
    // in the pixel.
    buffer.addTriangle(t);
    buffer.flush();
    auto draws = glcalls::draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].count, 3);
    EXPECT_FALSE(draws[0].texturing);
    EXPECT_FLOAT_EQ(draws[0].texCoords[0], 7.0f);
    EXPECT_FLOAT_EQ(draws[0].texCoords[1], 9.0f);
    glFinish();
    EXPECT_EQ(m_window->readPixels().at(5, 5), 0xff00ffffu) << "vertex colours";
}

// Regression: a capacity below one primitive overflowed the vertex array.
TEST_F(Batching, CapacityBelowOnePrimitiveDrawsItDirectly)
{
    OGLVertexBuffer buffer(4);
    // Six vertices can never fit in four, so the quad is drawn inside addQuad() and nothing is
    // left pending. The later flush() therefore adds no draw.
    buffer.addQuad(quad(0, 0, 10, &m_red, 1));
    buffer.addQuad(quad(20, 0, 10, &m_red, 1));
    auto draws = glcalls::draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].count, 6);
    EXPECT_EQ(draws[1].count, 6);
    EXPECT_EQ(buffer.pending(), 0u);
    buffer.flush();
    EXPECT_EQ(glcalls::draws().size(), 2u);

    // The same rule for a triangle: three vertices against room for two, drawn without a flush and
    // counted as the third draw.
    OGLVertexBuffer tiny(2);
    VertexBuffer::Triangle t;
    tiny.addTriangle(t);
    EXPECT_EQ(glcalls::draws().size(), 3u);
    glFinish();
    EXPECT_EQ(m_window->readPixels().at(25, 5), 0xff0000ffu);
}

// Enabled arrays are shared GL state. One left on would make a later draw by other code read from
// this buffer's old pointer.
TEST_F(Batching, ArraysAreLeftDisabled)
{
    OGLVertexBuffer buffer(16);
    buffer.addQuad(quad(0, 0, 10, &m_red, 1));
    buffer.flush();
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
}

// Texturing stays on after a textured batch; the plain draws after it switch it off.
TEST_F(Batching, PlainDrawsAfterATexturedBatchAreNotTextured)
{
    OGLVertexBuffer buffer(16);
    buffer.addQuad(quad(0, 0, 10, &m_red, 1));
    buffer.flush();
    // The null image makes this batch plain, so texturing must go off although the batch before it
    // left it on.
    buffer.addQuad(quad(20, 0, 10, nullptr, 1));
    buffer.flush();
    // Buffer draws and direct draws share the texturing state, so the picture has to switch it on
    // again and the rect after it off: on, off, on, off over the four draws.
    m_red.draw(40, 0, 10, 10);
    ofSetColor(0, 0, 255);
    ofRect(60, 0, 10, 10);
    // Nothing in the fixture resets the colour, so blue must not remain for the next test.
    ofSetColor(255, 255, 255);
    const auto draws = glcalls::draws();
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_TRUE(draws[0].texturing);
    EXPECT_FALSE(draws[1].texturing);
    EXPECT_TRUE(draws[2].texturing);
    EXPECT_FALSE(draws[3].texturing);
    glFinish();
    const host::Pixels px = m_window->readPixels();
    EXPECT_EQ(px.at(25, 5), 0xffffffffu) << "white vertex colours, no picture";
    EXPECT_EQ(px.at(45, 5), 0xff0000ffu);
    EXPECT_EQ(px.at(65, 5), 0x0000ffffu);
}

} // namespace
