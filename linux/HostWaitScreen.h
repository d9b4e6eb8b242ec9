#pragma once

#include "core/app/WaitScreen.h"

#include <cstdint>
#include <memory>
#include <string>

class ofTexture;

namespace host {

// The platform's wait screen, drawn with GL over the game: the window dimmed to half black
// with the waiting picture spinning in its centre. Hiding fades the cover out over 0.5 s;
// until then it is still drawn and still blocks touches.
class HostWaitScreen : public WaitScreen {
public:
    static constexpr double kFadeSeconds = 0.5;

    explicit HostWaitScreen(std::string picturePath);
    ~HostWaitScreen() override;

    void showScreen() override;
    void hideScreen() override;

    // The cover is on screen (shown, or fading after a hide).
    bool covering() const;
    // The cover's opacity now: 0.5 while shown, falling to 0 over the fade.
    float backdropAlpha() const;
    void draw(float width, float height);

private:
    std::string m_picturePath;
    std::unique_ptr<ofTexture> m_picture;
    bool m_pictureTried = false;
    bool m_shown = false;
    std::int64_t m_shownAt = 0;
    std::int64_t m_hiddenAt = -1; // start of the fade; -1 while not fading
};

} // namespace host
