#pragma once

#include "core/app/WaitScreen.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/ZImage.h"

#include <string>

// The wait screens of this program: both cover the current screen with the half-black
// backdrop and a centred waiting picture; hiding one ends the global screen's life.
class BackdropWaitScreen : public WaitScreen {
public:
    static constexpr int kZ = 10000;
    static const std::string kBackdropPicture;
    static const std::string kWaitingPicture;

    explicit BackdropWaitScreen(float alpha = 0.7f) : m_backdropAlpha(alpha) { }
    ~BackdropWaitScreen() override;
    void showScreen() override;
    void hideScreen() override;

    ZButton& getBackdrop() { return m_backdrop; }
    ZImage& getWaitingPicture() { return m_waiting; }

protected:
    float m_backdropAlpha;

private:
    ZButton m_backdrop;
    ZImage m_waiting;
};

// Installed by the options screen while a newly chosen language loads.
class ChangeLangWaitScreen : public BackdropWaitScreen {
public:
    ChangeLangWaitScreen() : BackdropWaitScreen(0.7f) { }
};

// Installed by the cloud-save service while saves are transferred.
class CloudSaveWaitScreen : public BackdropWaitScreen {
public:
    CloudSaveWaitScreen() : BackdropWaitScreen(0.7f) { }
    void setBackdropAlpha(float alpha) { m_backdropAlpha = alpha; }
    float getBackdropAlpha() const { return m_backdropAlpha; }
};
