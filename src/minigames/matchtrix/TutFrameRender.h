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
        // The side the arrow stands on: the one asked for, or the other one when the box
        // would leave the screen there.
        int side = 0;
    };

    TutFrameRender();
    virtual ~TutFrameRender();
    TutFrameRender(const TutFrameRender&) = delete;
    TutFrameRender& operator=(const TutFrameRender&) = delete;

    // side: 0 left, 1 right, 2 up, 3 down; arrowPos a fraction along the box; screen (in the
    // same units) is where the frame must stay, none when empty.
    void draw(const std::string& text, const ofRectangle& rect, int side, float arrowPos,
              const ofRectangle& screen = ofRectangle());

    // The box grows from the text's size (tw × th) by a quarter and a third of the box
    // picture (boxW × boxH, 0 × 0 without one), never smaller than the picture; the arrow
    // (aw × ah) stands between the box and the target's centre.
    static Geometry layout(float tw, float th, float aw, float ah, float boxW, float boxH, const ofRectangle& rect,
                           int side, float arrowPos);
    // The same kept on the screen: a box that would leave it on the arrow's axis goes to the
    // other side of the target, and the box then slides along the edges, the arrow still
    // touching the target's centre (and the box where it can).
    static Geometry layoutOnScreen(float tw, float th, float aw, float ah, float boxW, float boxH,
                                   const ofRectangle& rect, int side, float arrowPos, const ofRectangle& screen);

    // Where draw puts the frame of the text, with the text's own box in it.
    Geometry place(const std::string& text, const ofRectangle& rect, int side, float arrowPos,
                   const ofRectangle& screen, ofRectangle* textBox = nullptr) const;

    ScalingImage* getArrow(int side) const;
    ScalingImage* getBoxPicture() const { return m_boxPicture; }

private:
    void drawBox(const ofRectangle& box) const;

    std::array<std::string, 4> m_arrowNames;
    std::array<ScalingImage*, 4> m_arrows{};
    ScalingImage* m_boxPicture = nullptr;
};
