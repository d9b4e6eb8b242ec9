#pragma once

#include <functional>
#include <memory>
#include <string>

class Widget;

// What the buttons ask of subsystems above the toolkit: interface sounds (the sound
// manager) and the press effects (the animation controller). Each hook is empty until its
// owner installs it; an empty hook does nothing.
struct ButtonServices {
    // SoundManager::playSound (name, loop).
    std::function<void(const std::string& name, bool loop)> playSound;

    // A new AnimationController of that name, its XML file set and read; null when none
    // can be made.
    std::function<std::unique_ptr<Widget>(const std::string& name, const std::string& xmlFile)> createEffect;
    // Whether a child widget is an AnimationController.
    std::function<bool(Widget* widget)> isEffect;
    // AnimationController::onShow, play (force) and stop (reset).
    std::function<void(Widget* effect)> showEffect;
    std::function<void(Widget* effect, bool force)> playEffect;
    std::function<void(Widget* effect, bool reset)> stopEffect;
};

// The process-wide hooks.
ButtonServices& buttonServices();
// Plays an interface sound through the hook, when there is one and the name is not empty.
void playInterfaceSound(const std::string& name, bool loop = false);
