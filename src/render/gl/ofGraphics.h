#pragma once

#include "core/geom/ofRectangle.h"
#include "render/gl/ofStyle.h"

// The immediate drawing state of the frame on GL ES 1.1. Main thread only: every call
// issues GL commands on the current context or uses module state without a lock.

// Colour, clamped to 0-255 per component; the GL colour is it times the current multiplier.
void ofSetColor(int r, int g, int b, int a);
void ofSetColor(int r, int g, int b);
// 0xAARRGGBB; a value without an alpha byte is fully transparent.
void ofSetHexColor(unsigned int hex);

// Nesting multipliers: each push multiplies the current one; takes effect with the next colour call.
void ofPushColorMultiplier(int r, int g, int b, int a);
void ofPushColorMultiplier(unsigned int hex);
void ofPopColorMultiplier();

void ofEnableAlphaBlending();
void ofEnableAdditiveBlending();

ofStyle ofGetStyle();
void ofPushStyle();
void ofPopStyle();
void ofSetStyle(const ofStyle& style);

void ofPushMatrix();
void ofPopMatrix();
void ofTranslate(float x, float y, float z = 0.0f);
void ofScale(float x, float y, float z = 1.0f);
void ofRotate(float degrees);
void ofRotate(float degrees, float x, float y, float z);
// A 4x4 matrix in GL (column-major) order.
void ofMultMatrix(const float* m);

// The rectangle has its origin at the top left, in physical pixels.
void ofSetClipRect(const ofRectangle& rect, float screenHeight);
void ofDisableClip();
void ofPushClip();
void ofPopClip();
[[nodiscard]] bool ofGetClipRect(ofRectangle& rect);

// The filled rectangle in the current GL colour.
void ofRect(float x, float y, float width, float height);

// GL_TEXTURE_2D of the drawing context, switched only when it changes: every switch each draw
// made let the driver revalidate its state. All drawing enables and disables texturing here.
// On, the texture is multiplied by the GL colour (GL_MODULATE).
void ofSetTexturing(bool on);
// Texturing on for a draw whose GL colour is opaque white: the texture replaces the colour
// (GL_REPLACE), the same picture, which a software GL shades faster. Switched like texturing.
void ofSetTexturingUncoloured();
// Whether texturing is on for the context made current last (off after ofForgetTexturing).
bool ofGetTexturing();
// A context made current has a state of its own: the next ofSetTexturing switches whatever
// was remembered. The platform calls it whenever it makes a drawing context current.
void ofForgetTexturing();

// Textured draws give the current GL colour as a colour array of `vertexCount` vertices
// (from `first`), as particles give theirs: the GL then builds one program for every
// textured draw instead of one with a constant colour beside it. The array stays enabled
// until ofEndColorArray, which also sets the GL colour back.
void ofBeginCurrentColorArray(int vertexCount);
void ofFillCurrentColor(int first, int count);
void ofEndColorArray();

// Read by the platform window when it clears the frame.
bool ofbClearBg();
const float* ofGetBackground();
