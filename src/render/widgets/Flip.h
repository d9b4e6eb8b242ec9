#pragma once

#include "core/geom/ofRectangle.h"

// Two mirror flags carried by picture widgets. A picture is mirrored inside its bounds by
// drawing a mirrored source rectangle (see mirrorRectByFlip).
class Flip {
public:
    virtual bool isFlipX() const { return m_flipX; }
    virtual bool isFlipY() const { return m_flipY; }
    virtual void setFlip(bool flipX, bool flipY)
    {
        m_flipX = flipX;
        m_flipY = flipY;
    }
    virtual void setFlipX(bool flip) { m_flipX = flip; }
    virtual void setFlipY(bool flip) { m_flipY = flip; }

protected:
    // A mix-in: owners are never deleted through it.
    ~Flip() = default;

private:
    bool m_flipX = false;
    bool m_flipY = false;
};

// The rectangle mirrored on each flagged axis: the start moves to the far edge and the
// extent turns negative, so a texture drawn from it runs the other way. Unchanged for a
// null flip or no flag.
ofRectangle mirrorRectByFlip(const Flip* flip, const ofRectangle& rect);
