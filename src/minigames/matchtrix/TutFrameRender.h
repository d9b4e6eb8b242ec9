#pragma once

#include "core/geom/ofPoint.h"
#include "core/geom/ofRectangle.h"

#include <array>
#include <string>

class ScalingImage;

// Paints one help frame of the falling game's tutorial: a box of text stretched from a small
// nine-part picture, and an arrow whose tip touches the centre of the area the frame points
// at. The pictures are borrowed from the image manager for the painter's life.
class TutFrameRender {
public:
    // Where the parts of a frame go, in virtual units.
    struct Geometry {
        ofRectangle box;
        ofPoint arrowCorner;
    };

    TutFrameRender();
    virtual ~TutFrameRender();
    TutFrameRender(const TutFrameRender&) = delete;
    TutFrameRender& operator=(const TutFrameRender&) = delete;

    // side: 0 left, 1 right, 2 up, 3 down; arrowPos a fraction along the box.
    void draw(const std::string& text, const ofRectangle& rect, int side, float arrowPos);

    // The box grows from the text's size (tw × th) by a quarter and a third of the box
    // picture (boxW × boxH, 0 × 0 without one), never smaller than the picture; the arrow
    // (aw × ah) stands between the box and the target's centre.
    static Geometry layout(float tw, float th, float aw, float ah, float boxW, float boxH, const ofRectangle& rect,
                           int side, float arrowPos);

    ScalingImage* getArrow(int side) const;
    ScalingImage* getBoxPicture() const { return m_boxPicture; }

private:
    void drawBox(const ofRectangle& box) const;

    std::array<std::string, 4> m_arrowNames;
    std::array<ScalingImage*, 4> m_arrows{};
    ScalingImage* m_boxPicture = nullptr;
};
