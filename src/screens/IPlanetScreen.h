#pragma once

// The planet screen as the tutorials on top of it see it; the planet mode's screen
// implements it.
class IPlanetScreen {
public:
    virtual ~IPlanetScreen() = default;
    // The screen's appear animation has ended.
    virtual bool isAppearAnimFinished() const = 0;
};
