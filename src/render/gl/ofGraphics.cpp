/*
 * Sets colour, blending, clip and texturing on GL and keeps a copy of what it set in one shared
 * DrawState. The copy lets styles, clips and colour multipliers be pushed and popped, and lets
 * texturing switches that change nothing be skipped. Drawing colour and multiplier are stored
 * apart and joined when the GL colour is sent. Textured draws bracket their draw call with
 * ofBeginCurrentColorArray and ofEndColorArray. Matrix calls go straight to GL and its own matrix
 * stack.
 */
#include "render/gl/ofGraphics.h"

#include <GLES/gl.h>

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t kMaxStyleHistory = 32;

struct ClipState {
    bool enabled = false;
    float screenHeight = 0.0f;
    ofRectangle rect;
};

struct DrawState {
    ofStyle style;
    std::vector<ofStyle> styleHistory; // newest last; keeps its capacity, so pushes allocate once
    std::vector<ofColor> multiplierStack;
    ClipState clip;
    std::vector<ClipState> clipStack;
    bool clearBackground = true;
    float background[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float rectVertices[8] = {};
    std::vector<GLfloat> colorArray; // keeps its capacity across draws
    GLfloat colorArrayCurrent[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Unknown equals neither wanted state, so the first switch after it reaches GL.
    enum class Texturing { Unknown, Off, On } texturing = Texturing::Unknown;
    GLint textureMode = 0; // of the texture environment; 0 while unknown
};

DrawState& state()
{
    static DrawState s;
    return s;
}

float clampUnit(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

void applyGlColor()
{
    const DrawState& s = state();
    const ofColor& c = s.style.color;
    const ofColor& m = s.style.colorMultiplier;
    // The colour lies in 0-255 and the multiplier in 0-1: red 128 under a multiplier of 0.5 is
    // sent as about 0.25.
    glColor4f(c.r / 255.0f * m.r, c.g / 255.0f * m.g, c.b / 255.0f * m.b, c.a / 255.0f * m.a);
}

void applyClip(const ofRectangle& rect, float screenHeight)
{
    glEnable(GL_SCISSOR_TEST);
    // GL counts the scissor from the bottom edge: on a screen 480 high, a rectangle at y 100 and
    // 50 high starts at 480 - 150 = 330.
    glScissor(static_cast<GLint>(rect.x), static_cast<GLint>(screenHeight - (rect.y + rect.height)),
              static_cast<GLsizei>(rect.width), static_cast<GLsizei>(rect.height));
    ClipState& clip = state().clip;
    clip.enabled = true;
    clip.rect = rect;
    clip.screenHeight = screenHeight;
}

} // namespace

void ofSetColor(int r, int g, int b, int a)
{
    ofColor& c = state().style.color;
    c.r = clampUnit(r / 255.0f) * 255.0f;
    c.g = clampUnit(g / 255.0f) * 255.0f;
    c.b = clampUnit(b / 255.0f) * 255.0f;
    c.a = clampUnit(a / 255.0f) * 255.0f;
    applyGlColor();
}

void ofSetColor(int r, int g, int b)
{
    ofSetColor(r, g, b, 255);
}

void ofSetHexColor(unsigned int hex)
{
    // 0x80FF0000 splits into alpha 128, red 255, green 0 and blue 0.
    ofSetColor((hex >> 16) & 0xff, (hex >> 8) & 0xff, hex & 0xff, (hex >> 24) & 0xff);
}

void ofPushColorMultiplier(int r, int g, int b, int a)
{
    DrawState& s = state();
    ofColor& m = s.style.colorMultiplier;
    // The value before the push is kept and put back as it was, as dividing the factors out again
    // would fail after a factor of 0.
    s.multiplierStack.push_back(m);
    m.r *= clampUnit(r / 255.0f);
    m.g *= clampUnit(g / 255.0f);
    m.b *= clampUnit(b / 255.0f);
    m.a *= clampUnit(a / 255.0f);
}

void ofPushColorMultiplier(unsigned int hex)
{
    ofPushColorMultiplier((hex >> 16) & 0xff, (hex >> 8) & 0xff, hex & 0xff, (hex >> 24) & 0xff);
}

void ofPopColorMultiplier()
{
    DrawState& s = state();
    if (s.multiplierStack.empty())
        return;
    s.style.colorMultiplier = s.multiplierStack.back();
    s.multiplierStack.pop_back();
    // Unlike a push, a pop sends the colour at once, so the GL colour leaves the nested multiplier
    // without another colour call.
    applyGlColor();
}

void ofEnableAlphaBlending()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    state().style.blending = true;
}

void ofEnableAdditiveBlending()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    state().style.blending = true;
}

ofStyle ofGetStyle()
{
    return state().style;
}

void ofPushStyle()
{
    DrawState& s = state();
    s.styleHistory.push_back(s.style);
    // A 33rd nested push drops the oldest style, so the outermost pop then finds an empty history
    // and changes nothing.
    if (s.styleHistory.size() > kMaxStyleHistory)
        s.styleHistory.erase(s.styleHistory.begin());
}

void ofPopStyle()
{
    DrawState& s = state();
    if (s.styleHistory.empty())
        return;
    // A copy, since pop_back destroys the stored style before ofSetStyle reads it.
    ofStyle saved = s.styleHistory.back();
    s.styleHistory.pop_back();
    ofSetStyle(saved);
}

void ofSetStyle(const ofStyle& style)
{
    // The multiplier of the saved style is not restored: colours follow the current nesting.
    ofSetColor(static_cast<int>(style.color.r), static_cast<int>(style.color.g), static_cast<int>(style.color.b),
               static_cast<int>(style.color.a));
    glLineWidth(style.lineWidth);
    ofStyle& current = state().style;
    current.lineWidth = style.lineWidth;
    current.bFill = style.bFill;
    current.smoothing = style.smoothing;
    if (style.blending) {
        ofEnableAlphaBlending();
    } else {
        glDisable(GL_BLEND);
        current.blending = false;
    }
}

void ofPushMatrix()
{
    glPushMatrix();
}
void ofPopMatrix()
{
    glPopMatrix();
}
void ofTranslate(float x, float y, float z)
{
    glTranslatef(x, y, z);
}
void ofScale(float x, float y, float z)
{
    glScalef(x, y, z);
}
void ofRotate(float degrees)
{
    glRotatef(degrees, 0.0f, 0.0f, 1.0f);
}
void ofRotate(float degrees, float x, float y, float z)
{
    glRotatef(degrees, x, y, z);
}
void ofMultMatrix(const float* m)
{
    glMultMatrixf(m);
}

void ofSetClipRect(const ofRectangle& rect, float screenHeight)
{
    applyClip(rect, screenHeight);
}

// No flush around scissor changes: GL keeps them in order with the draws, and a flush makes a
// software rasteriser draw the frame so far (a tiled device, resolve its tiles) mid-frame.
void ofDisableClip()
{
    glDisable(GL_SCISSOR_TEST);
    state().clip.enabled = false;
}

void ofPushClip()
{
    // The enabled flag is saved with the rectangle, so a pop can also turn the scissor test off
    // again. The clip in force stays as it is.
    state().clipStack.push_back(state().clip);
}

void ofPopClip()
{
    DrawState& s = state();
    if (s.clipStack.empty())
        return;
    ClipState saved = s.clipStack.back();
    s.clipStack.pop_back();
    if (saved.enabled) {
        applyClip(saved.rect, saved.screenHeight);
    } else {
        glDisable(GL_SCISSOR_TEST);
        s.clip.enabled = false;
    }
}

bool ofGetClipRect(ofRectangle& rect)
{
    const ClipState& clip = state().clip;
    // Without a clip the caller's rectangle is left untouched.
    if (!clip.enabled)
        return false;
    rect = clip.rect;
    return true;
}

void ofRect(float x, float y, float width, float height)
{
    // The corners lie in the shared state because GL keeps the pointer and the vertex array stays
    // enabled after the return.
    float* v = state().rectVertices;
    v[0] = x;
    v[1] = y;
    v[2] = x + width;
    v[3] = y;
    v[4] = x + width;
    v[5] = y + height;
    v[6] = x;
    v[7] = y + height;
    // Textured quads leave texturing on.
    ofSetTexturing(false);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, v);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

namespace {

void setTexturing(bool on, GLint mode)
{
    using Texturing = DrawState::Texturing;
    DrawState& s = state();
    const Texturing wanted = on ? Texturing::On : Texturing::Off;
    if (s.texturing != wanted) {
        if (on)
            glEnable(GL_TEXTURE_2D);
        else
            glDisable(GL_TEXTURE_2D);
        s.texturing = wanted;
    }
    // The mode is left alone while texturing goes off, so off and on again with the same mode
    // costs no glTexEnvi.
    if (on && s.textureMode != mode) {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
        s.textureMode = mode;
    }
}

} // namespace

void ofSetTexturing(bool on)
{
    setTexturing(on, GL_MODULATE);
}

void ofSetTexturingUncoloured()
{
    setTexturing(true, GL_REPLACE);
}

bool ofGetTexturing()
{
    return state().texturing == DrawState::Texturing::On;
}

void ofForgetTexturing()
{
    state().texturing = DrawState::Texturing::Unknown;
    state().textureMode = 0;
}

bool ofbClearBg()
{
    return state().clearBackground;
}
const float* ofGetBackground()
{
    return state().background;
}

void ofBeginCurrentColorArray(int vertexCount)
{
    std::vector<GLfloat>& colors = state().colorArray;
    // Sized before the fill, which clamps to the array's size, and before glColorPointer, since a
    // resize may move the data. A negative count gives an empty array.
    colors.resize(static_cast<std::size_t>(std::max(vertexCount, 0)) * 4);
    ofFillCurrentColor(0, vertexCount);
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, 0, colors.data());
}

void ofFillCurrentColor(int first, int count)
{
    std::vector<GLfloat>& colors = state().colorArray;
    GLfloat* current = state().colorArrayCurrent;
    // The colour read here is also the one ofEndColorArray puts back.
    glGetFloatv(GL_CURRENT_COLOR, current);
    // Clamped to the array: with 6 vertices, first 4 and count 4 fill vertices 4 and 5 alone.
    const std::size_t end = std::min(colors.size() / 4, static_cast<std::size_t>(std::max(first + count, 0)));
    for (std::size_t v = static_cast<std::size_t>(std::max(first, 0)); v < end; ++v)
        std::copy(current, current + 4, colors.begin() + static_cast<std::ptrdiff_t>(v * 4));
}

void ofEndColorArray()
{
    glDisableClientState(GL_COLOR_ARRAY);
    // The GL colour is undefined after a draw from a colour array.
    const GLfloat* current = state().colorArrayCurrent;
    glColor4f(current[0], current[1], current[2], current[3]);
}
