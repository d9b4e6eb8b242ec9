#pragma once

#include "render/gl/ofBaseTypes.h"
#include "render/gl/ofTexture.h"
#include "render/image/ofPixels.h"

#include <string>

// One image file in memory and on the GPU. Loads in two halves: the pixels (any thread)
// and the texture (a thread with a GL context); a later load finishes a half-done one.
class ofImage : public ofBaseImage {
public:
    ofImage();
    ~ofImage() override;
    ofImage(const ofImage&) = delete;
    ofImage& operator=(const ofImage&) = delete;

    void draw(float x, float y) override;
    void draw(float x, float y, float w, float h) override;
    float getHeight() override { return static_cast<float>(m_height); }
    float getWidth() override { return static_cast<float>(m_width); }
    void setAnchorPercent(float xPct, float yPct) override;
    void setAnchorPoint(float x, float y) override;
    void resetAnchor() override;
    void setUseTexture(bool useTexture) override { m_bUseTexture = useTexture; }
    ofTexture& getTextureReference() override;
    // An ofLoadStatus: 0 loaded, 1 file not read, 2 GL out of memory, 3 no texture name.
    virtual int loadImage(const std::string& name, bool freePixels);
    virtual int loadImageFromBuffer(const std::string& name, const std::string& bytes, bool freePixels);
    virtual void reloadTexture();
    unsigned char* getPixels() override { return m_pixels.pixels.get(); }

    int loadImage(const std::string& name, bool freePixels, float shrink);
    int loadImageFromBuffer(const std::string& name, const std::string& bytes, bool freePixels, float shrink);
    // The pixel half alone: 0 when the pixels are there, 1 otherwise.
    int loadPixels(const std::string& name);
    // The texture half's upload.
    void update();
    void resizePixels(int w, int h);
    void clear();

    void drawSubsection(float x, float y, float z, float w, float h, float sx, float sy, float sw, float sh);
    void drawSubsection(float x, float y, float w, float h, float sx, float sy, float sw, float sh);

    const ofPixels& pixelRecord() const { return m_pixels; }
    bool pixelsLoaded() const { return m_pixelsLoaded; }
    const std::string& getFileName() const { return m_fileName; }
    int getBpp() const { return m_bpp; }
    int getType() const { return m_type; }

    // The name rules: ".png" for a name without extension, "x._2" cut to "x", then ofToDataPath.
    static std::string resolveName(const std::string& name);

private:
    int decodeFile(const std::string& path);
    int finishLoad();
    void drawIfValid(float x, float y, float z, float w, float h, const float* subsection);

    int m_bpp = 0;
    int m_width = 0;
    int m_height = 0;
    int m_type = OF_IMAGE_UNDEFINED;
    std::string m_fileName;
    bool m_freePixels = false;
    bool m_pixelsLoaded = false;
    ofPixels m_pixels;
    bool m_bUseTexture = true;
    ofTexture m_tex;
    int m_reloadsLeft = 0; // draws that may still reload a lost texture
};
