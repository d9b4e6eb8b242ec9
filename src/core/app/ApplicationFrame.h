#pragma once

#include "core/geom/ofPoint.h"
#include "core/time/ZTime.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

enum class TouchPhase { Down, Moved, Up, Cancelled };

class ElementImagesManager2;
class GroupImagesManager;

// The drawing and widget side of the Application: the image and font managers, the root
// widget, the screens and the screen metrics live in libraries above the core, which
// install their implementation here. Every default is the answer while none exists.
class Config;

class ApplicationFrame {
public:
    using TouchMap = std::map<int, ofPoint>;

    virtual ~ApplicationFrame() = default;

    // ---- first stage (main thread, GL current)
    virtual void checkTextureSizes() { }
    virtual void createImageManager() { }
    virtual void chooseAspect() { }
    virtual void chooseImageSet() { }
    virtual void loadShrinkList() { }
    virtual void loadFonts() { }
    virtual void loadLayouts() { }

    // ---- background stage (setup thread, while the frame loop only draws)
    // GameFlow::load: the game file and every game of it.
    virtual void loadGameFlow() { }
    // The sound bank and the music with the sound options of the configuration.
    virtual void loadSounds(const Config* config) { }

    // ---- setup-queue steps (main thread)
    virtual void reloadFonts(const std::string& language, const std::string& charactersInUse) { }
    virtual void loadGroupImages() { }
    // The element picture atlas from the description at the resource path, once.
    virtual void loadElementImages(const std::string& path) { }

    // The folder name (below "resolution") of the image directory of that priority; none
    // while there is no ImageManager.
    virtual std::optional<std::string> imageDirectory(int priority) const { return std::nullopt; }
    // The element picture atlas and the group pictures; null while they do not exist.
    virtual ElementImagesManager2* getElementImagesManager() const { return nullptr; }
    virtual GroupImagesManager* getGroupImagesManager() const { return nullptr; }

    // ---- one frame
    // ChangeWidgetController::update: the screen transitions.
    virtual void updateScreens(const ZTime& dt) { }
    virtual void updateRoot(const ZTime& dt) { }
    // The application's DialogManager, once start-up has completed.
    virtual void updateDialogs(const ZTime& dt) { }
    virtual void draw() { }
    // MusicManager::update.
    virtual void updateMusic(const ZTime& dt) { }

    // ---- sound on focus changes
    // Music off, the single track stopped, the music updated once with a zero time.
    virtual void stopMusic() { }
    virtual void enableMusic(bool on) { }
    // SoundManager::unloadAll: everything but the preloaded sounds.
    virtual void unloadSounds() { }

    // ---- touches: the root widget first, then the current screen
    virtual void rootTouch(TouchPhase phase, const ofPoint& point) { }
    virtual void rootTouches(TouchPhase phase, const TouchMap& touches) { }
    virtual bool rootHasChildren() const { return false; }
    // A screen switch is pending or running.
    virtual bool screensBusy() const { return false; }
    virtual bool hasCurrentScreen() const { return false; }
    virtual void screenTouch(TouchPhase phase, const ofPoint& point) { }
    virtual void screenTouches(TouchPhase phase, const TouchMap& touches) { }
    // The mouse wheel at the last touch point; true when a widget took it.
    virtual bool rootWheel(float delta) { return false; }
    virtual void screenWheel(float delta) { }

    // ---- the application's command vocabulary (Application::processCommand): its commands
    // reach the screens, the game flow and the dialogs, which live above the core. Every
    // command answers false while none is installed.
    virtual bool processCommand(const std::string& command, const std::vector<std::string>& params) { return false; }

    // ---- screens
    virtual std::string currentScreenName() const { return ""; }
    virtual void requestScreen(const std::string& name, const std::string& transition) { }
    virtual void resetScreens() { }
    virtual void screenLostFocus() { }
    virtual void screenGotFocus() { }
    // The current screen's back handling (its dialogs first); false without a screen.
    virtual bool screenBack() { return false; }
    // Closes the application's current dialog; false when none is up.
    virtual bool closeCurrentDialog() { return false; }

    // ---- memory
    // LayoutManager and ImageManager purge, particle templates, pooled message boxes; false
    // while there is no ImageManager.
    virtual bool purgeUnused() { return false; }
    virtual void clearXmlCache() { }
};
