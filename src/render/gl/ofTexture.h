#pragma once

#include "core/geom/ofPoint.h"
#include "render/gl/TextureCoverage.h"
#include "render/gl/ofBaseTypes.h"

#include <string>

// Outcome of a texture allocation or an image load.
enum ofLoadStatus : int {
    OF_LOAD_OK = 0,
    OF_LOAD_FILE_NOT_READ = 1,
    OF_LOAD_OUT_OF_MEMORY = 2,
    OF_LOAD_NO_TEXTURE_NAME = 3,
};

// Compression modes of a texture.
enum : int {
    OF_COMPRESS_NONE = 0,
    OF_COMPRESS_PVRTC = 3,
};

struct ofTextureData {
    bool bAllocated = false;
    int glType = 0;
    int glTypeInternal = 0;
    int textureTarget = 0x0DE1; // GL_TEXTURE_2D
    int pixelType = 0x1401;     // GL_UNSIGNED_BYTE
    float tex_t = 1.0f;
    float tex_u = 1.0f;
    float tex_w = 0.0f;
    float tex_h = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool bFlipTexture = false;
    unsigned int textureID = 0;
    int compression = OF_COMPRESS_NONE;
    int compressedSize = 0;
};

// One GL ES texture. Every call works on the calling thread's current GL context.
class ofTexture : public ofBaseDraws {
public:
    ofTexture() = default;
    ~ofTexture() override;
    ofTexture(const ofTexture&) = delete;
    ofTexture& operator=(const ofTexture&) = delete;

    // Creates the storage (rounded up to powers of two when that switch is on); an ofLoadStatus.
    [[nodiscard]] int allocate(int w, int h, int internalFormat);
    void loadData(const unsigned char* pixels, int w, int h, int glDataType, bool compressed = false);
    void clear();
    // Drops the name and the allocation without deleting: the GL object went with a lost context.
    void forget();

    void setCompression(int mode) { m_data.compression = mode; }
    void setCompressedSize(int bytes) { m_data.compressedSize = bytes; }

    bool isAllocated() const { return m_data.bAllocated; }
    // The name is still known to GL (textures die with a lost context).
    bool isValid() const;
    ofTextureData& getTextureData();

    void pixelToTexCoord(float& x, float& y) const;

    void draw(float x, float y) override;
    void draw(float x, float y, float w, float h) override;
    void drawSubsection(float x, float y, float z, float w, float h, float sx, float sy, float sw, float sh);
    float getHeight() override { return m_data.height; }
    float getWidth() override { return m_data.width; }
    void setAnchorPercent(float xPct, float yPct) override;
    void setAnchorPoint(float x, float y) override;
    void resetAnchor() override;

private:
    void drawQuad(float x, float y, float z, float w, float h, float t0x, float t0y, float t1x, float t1y);
    // The quad's parts the picture covers, when the blending lets the clear ones go.
    [[nodiscard]] bool drawCoveredParts(float left, float top, float right, float bottom, float t0x, float t0y,
                                        float t1x, float t1y);

    ofTextureData m_data;
    TextureCoverage m_coverage;
    ofPoint m_anchor;
    bool m_bAnchorIsPct = false;
};

// Storage sizes round up to powers of two while this is on (off at start).
void ofSetTexturePowerOfTwo(bool on);
bool ofGetTexturePowerOfTwo();
// The half-texel inset of texture coordinates; the platform window switches it off.
void ofDisableTextureEdgeHack();
void ofEnableTextureEdgeHack();
// Whether the current GL context lists the extension (exact name match).
bool ofGLHasExtension(const std::string& name);
