#pragma once

#include <memory>
#include <string>

class ofTexture;

namespace host {

// The launch splash drawn with GL over the game: the launch picture stretched to the window
// and the loading bar revealed from left to right with its star, repeating every 1.15 s.
class SplashView {
public:
    static constexpr double kCycle = 1.15;
    static constexpr double kReveal = 1.0;

    SplashView();
    ~SplashView();
    SplashView(const SplashView&) = delete;
    SplashView& operator=(const SplashView&) = delete;

    // Missing pictures leave their part undrawn (logged).
    void load(const std::string& launchPath, const std::string& barPath, const std::string& starPath);
    bool loaded() const { return m_loaded; }

    // time: seconds since the animation started.
    void draw(float width, float height, double time);

    float alpha() const { return m_alpha; }
    void setAlpha(float alpha) { m_alpha = alpha; }

    // The revealed part of the bar (0-1), and the opacities of the bar and the star, at a time.
    static float revealAt(double time);
    static float barOpacityAt(double time);
    static float starOpacityAt(double time);

private:
    std::unique_ptr<ofTexture> m_launch;
    std::unique_ptr<ofTexture> m_bar;
    std::unique_ptr<ofTexture> m_star;
    bool m_loaded = false;
    float m_alpha = 1.0f;
};

} // namespace host
