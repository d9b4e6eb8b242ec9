#pragma once

// A GL context in the sharegroup of the main one, for a thread that makes textures the
// main thread draws (the image loader). The platform creates it on the main thread.
class GlContextProvider {
public:
    virtual ~GlContextProvider() = default;
    // Makes the context current on the calling thread.
    [[nodiscard]] virtual bool makeCurrent() = 0;
    // Detaches it from the calling thread.
    virtual void release() = 0;
};
