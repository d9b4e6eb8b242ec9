#pragma once

#include <string>
#include <vector>

// One help frame of the falling game's tutorial: the screen area it points at, its text
// (already localized), the side of its arrow and where the arrow sits along the box.
struct MatchTrixTutStep {
    struct Rect {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };
    struct TouchRect {
        double x = 0.0;
        double y = 0.0;
        double width = 0.0;
        double height = 0.0;
    };

    // Only a tap inside touchRect advances; no built step sets it.
    bool touchGated = false;
    Rect frameRect;
    std::string text;
    // 0 left, 1 right, 2 up, 3 down.
    int arrowSide = 0;
    TouchRect touchRect;
    // A fraction of the box's width (up, down) or height (left, right).
    float arrowPos = 0.0f;
};

// A named run of help frames; done once its last frame was passed (saved with the game).
struct MatchTrixTutSequence {
    std::vector<MatchTrixTutStep> steps;
    std::string name;
    bool done = false;
};
