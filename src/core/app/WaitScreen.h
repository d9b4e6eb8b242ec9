#pragma once

#include <memory>

// A modal cover shown while the game does something the player must wait for. One global
// wait screen at a time; the platform installs its own at start-up, screens install others.
class WaitScreen {
public:
    // A screen destroyed while it is the global one leaves the slot empty.
    virtual ~WaitScreen();
    virtual void showScreen() = 0;
    virtual void hideScreen() = 0;

    // The global screen; null when none is installed.
    static WaitScreen* get();
    // Deletes the previous global screen and keeps this one (null allowed).
    static void set(std::unique_ptr<WaitScreen> screen);
    // Hands the global screen to the caller and leaves the slot empty.
    static std::unique_ptr<WaitScreen> take();
    // Show or hide the global screen when there is one.
    static void show();
    static void hide();
};
