/*
 * Lets drawing code handle an image through what it can do: draw itself, hand out its texture or
 * hand out its pixels.
 */
#pragma once

class ofTexture;

// Something that draws itself at a place and a size.
class ofBaseDraws {
public:
    virtual ~ofBaseDraws() = default;
    virtual void draw(float x, float y) = 0;
    virtual void draw(float x, float y, float w, float h) = 0;
    virtual float getHeight() = 0;
    virtual float getWidth() = 0;
    // The anchor calls do nothing unless overridden, so a drawable without an anchor can ignore
    // them.
    virtual void setAnchorPercent(float xPct, float yPct) { }
    virtual void setAnchorPoint(float x, float y) { }
    virtual void resetAnchor() { }
};

class ofBaseHasTexture {
public:
    virtual ~ofBaseHasTexture() = default;
    virtual ofTexture& getTextureReference() = 0;
    virtual void setUseTexture(bool useTexture) = 0;
};

class ofBaseHasPixels {
public:
    virtual ~ofBaseHasPixels() = default;
    virtual unsigned char* getPixels() = 0;
};

class ofBaseImage : public ofBaseDraws, public ofBaseHasTexture, public ofBaseHasPixels { };
