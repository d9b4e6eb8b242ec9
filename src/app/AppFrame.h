#pragma once

#include "core/app/ApplicationFrame.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/Widget.h"
#include "screens/ChangeWidgetController.h"
#include "screens/Dialog.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class AppCommands;
class AppMessageBoxes;
class Application;
class FontManager;
class GameFlow;
class GroupImagesManager;
class ImageManager;
class Layout;
class LayoutDamagedFiles;
class LayoutManager;
class VideoAdManager;
class MusicManager;
class SoundBankPlayer;
class SoundManager;
class ZMessageBoxManager;
class AppGameServices;
class AppOptionsServices;
class AppProgress;
class AppPortrait;
class AppPlay;
class AppScreenServices;
class ElementImagesManager2;

// The drawing and widget side of the Application: the image and font managers, the root
// widget (dialogs and overlays), the screens with their switcher and the screen transform.
class AppFrame : public ApplicationFrame,
                 public PictureServices,
                 public ChangeWidgetControllerDelegate,
                 public DialogLayoutDelegate {
public:
    // Installs itself as the application's frame, the picture services and (through its
    // services object) the screen and widget services.
    explicit AppFrame(Application& application, bool startImageLoader = true);
    ~AppFrame() override;
    AppFrame(const AppFrame&) = delete;
    AppFrame& operator=(const AppFrame&) = delete;

    void checkTextureSizes() override;
    void createImageManager() override;
    void chooseAspect() override;
    void chooseImageSet() override;
    void loadShrinkList() override;
    void loadFonts() override;
    void loadLayouts() override;
    void loadGameFlow() override;
    void loadSounds(const Config* config) override;
    void reloadFonts(const std::string& language, const std::string& charactersInUse) override;
    void loadGroupImages() override;
    void loadElementImages(const std::string& path) override;

    std::optional<std::string> imageDirectory(int priority) const override;

    void updateScreens(const ZTime& dt) override;
    void updateRoot(const ZTime& dt) override;
    void updateDialogs(const ZTime& dt) override;
    void draw() override;
    void updateMusic(const ZTime& dt) override;
    void stopMusic() override;
    void enableMusic(bool on) override;
    void unloadSounds() override;

    void rootTouch(TouchPhase phase, const ofPoint& point) override;
    void rootTouches(TouchPhase phase, const TouchMap& touches) override;
    bool rootHasChildren() const override;
    bool screensBusy() const override;
    bool hasCurrentScreen() const override { return currentScreen() != nullptr; }
    void screenTouch(TouchPhase phase, const ofPoint& point) override;
    void screenTouches(TouchPhase phase, const TouchMap& touches) override;
    bool rootWheel(float delta) override;
    void screenWheel(float delta) override;

    std::string currentScreenName() const override;
    void requestScreen(const std::string& name, const std::string& transition) override;
    void resetScreens() override;
    void screenLostFocus() override;
    void screenGotFocus() override;
    bool screenBack() override;
    bool closeCurrentDialog() override;
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;
    bool purgeUnused() override;
    void clearXmlCache() override;

    ImageManager* getImageManager() override { return m_imageManager.get(); }
    ofRectangle getScreenRect() override;

    Widget& rootWidget() { return m_root; }
    FontManager* getFontManager() const { return m_fontManager.get(); }
    // Made by their setup-queue steps; their sheets load when a screen first asks, since the
    // menus show none of them.
    GroupImagesManager* getGroupImagesManager() const override;
    ElementImagesManager2* getElementImagesManager() const override;
    GameFlow* getGameFlow() const { return m_gameFlow.get(); }
    LayoutManager* getLayoutManager() const { return m_layoutManager.get(); }
    ChangeWidgetController& getSwitcher() { return m_switcher; }
    DialogManager& getDialogManager() { return m_dialogs; }
    ZMessageBoxManager& getMessageBoxManager() { return *m_messageBoxes; }
    // The application's message boxes and its own answers to them.
    AppMessageBoxes& messageBoxes() { return *m_boxes; }
    AppCommands& commands() { return *m_commands; }
    AppScreenServices& getScreenServices() { return *m_services; }
    AppGameServices& getGameServices() { return *m_gameServices; }
    SoundManager& getSoundManager() { return *m_sounds; }
    MusicManager& getMusicManager() { return *m_music; }
    AppOptionsServices& getOptionsServices() { return *m_options; }
    // The screen that takes touches and draws: the layout manager's screen under the
    // switcher's current name, unless a stand-in is set.
    Widget* currentScreen() const;
    // A stand-in screen for tests of the frame without screen files; null ends it.
    void setCurrentScreen(Widget* screen, const std::string& name);
    void setScreensBusy(bool busy) { m_busy = busy; }

    // The XML file the screen loads instead of its own when it is next acquired or found;
    // an empty name leaves its own. Replaces an earlier entry of the screen.
    void setPendingLayoutXml(const std::string& screen, const std::string& xmlFile);

    // The switcher's delegate: screens come from the layout manager.
    void willChange(ChangeWidgetController* controller, const std::string& name) override;
    void didChange(ChangeWidgetController* controller, const std::string& name) override;
    Widget* findWidget(ChangeWidgetController* controller, const std::string& name) override;
    Widget* acquireWidget(ChangeWidgetController* controller, const std::string& name) override;
    void releaseWidget(ChangeWidgetController* controller, const std::string& name) override;

    // The application's own dialogs live under the root widget.
    void dialogShown(Dialog* dialog, std::int64_t tag) override;
    void dialogHidden(Dialog* dialog, std::int64_t tag) override;

    // The damaged file that keeps the game from its first screen (as the resources name it);
    // empty while none did.
    const std::string& getDamagedFile() const { return m_damagedFile; }

private:
    std::vector<std::string> listFolder(const std::string& path) const;
    // The first screen's own files did not load: from the next frame the page that names
    // the file stands in for the screens.
    void markDamaged(const std::string& path);
    void showDamagedFiles();
    void applyPendingLayoutXml(const std::string& name, Widget* screen);

    Application& m_application;
    bool m_startImageLoader;
    std::unique_ptr<ImageManager> m_imageManager;
    std::unique_ptr<FontManager> m_fontManager;
    std::unique_ptr<GroupImagesManager> m_groupImages;
    std::unique_ptr<ElementImagesManager2> m_elementImages;
    std::string m_groupImagesPath;
    std::string m_elementImagesPath;
    std::unique_ptr<GameFlow> m_gameFlow;
    std::unique_ptr<LayoutManager> m_layoutManager;
    ChangeWidgetController m_switcher;
    DialogManager m_dialogs;
    std::unique_ptr<ZMessageBoxManager> m_messageBoxes;
    std::vector<Dialog*> m_hostedDialogs;
    std::unique_ptr<AppMessageBoxes> m_boxes;
    std::unique_ptr<AppCommands> m_commands;
    std::map<std::string, std::string> m_pendingLayoutXml;
    // Screen names asked for that "layouts.xml" does not describe, logged once each.
    std::set<std::string> m_unknownScreens;
    std::unique_ptr<AppGameServices> m_gameServices;
    std::unique_ptr<AppProgress> m_progress;
    std::unique_ptr<AppPortrait> m_portrait;
    std::unique_ptr<AppPlay> m_play;
    Widget m_root{"root"};
    Widget* m_standIn = nullptr;
    std::string m_damagedFile;
    std::unique_ptr<LayoutDamagedFiles> m_damagedScreen;
    std::string m_standInName;
    bool m_busy = false;
    std::unique_ptr<AppScreenServices> m_services;
    std::unique_ptr<SoundManager> m_sounds;
    std::unique_ptr<MusicManager> m_music;
    std::unique_ptr<SoundBankPlayer> m_actionSounds;
    // The game's own video ads; loaded with the game flow.
    std::unique_ptr<VideoAdManager> m_videoAds;
    // Last: its kept message boxes go before the screens and dialogs they refer to.
    std::unique_ptr<AppOptionsServices> m_options;
};

// Every subsystem's factory names: the widget toolkit, the game model (conditions and game
// types), the screens, the animations and actions, the goods, the element play screens, then
// the status bar and episode widgets.
void registerApplicationTypes();
