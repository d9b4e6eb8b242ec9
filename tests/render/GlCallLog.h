#pragma once

#include <cstddef>
#include <vector>

// The test program's own definitions of a few GL entry points: each records the call and
// forwards to the GL library, so tests can count draws and inject GL failures.
namespace glcalls {

struct Draw {
    unsigned mode = 0;
    int first = 0;
    int count = 0;
    unsigned boundTexture = 0;
    bool texturing = false; // GL_TEXTURE_2D enabled
    bool colorArray = false;
    std::vector<float> texCoords; // two per vertex, when the array is enabled
    std::vector<float> positions; // two per vertex
};

struct CompressedUpload {
    unsigned format = 0;
    int width = 0;
    int height = 0;
    int imageSize = 0;
};

void reset();
std::vector<Draw> draws();
std::vector<CompressedUpload> compressedUploads();
int genTexturesCalls();
// glEnable and glDisable calls on GL_TEXTURE_2D since the last reset.
int texturingCalls();

// The next n texture storage creations report GL_OUT_OF_MEMORY (any thread).
void injectOutOfMemory(int n);
// The next n glGenTextures calls hand out no name (any thread); negative: all of them.
void injectNoTextureName(int n);
void clearInjections();

} // namespace glcalls
