#pragma once

#include "core/app/ApplicationFrame.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/Widget.h"

#include <memory>
#include <string>
#include <vector>

class Application;
class FontManager;
class GameFlow;
class GroupImagesManager;
class ImageManager;

// The drawing and widget side of the Application: the image and font managers, the root
// widget (dialogs and overlays), the screens' stand-in and the screen transform.
class AppGameServices;

class AppFrame : public ApplicationFrame, public PictureServices {
public:
    // Installs itself as the application's frame and as the picture services.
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
    void reloadFonts(const std::string& language, const std::string& charactersInUse) override;
    void loadGroupImages() override;

    std::optional<std::string> imageDirectory(int priority) const override;

    void updateScreens(const ZTime& dt) override;
    void updateRoot(const ZTime& dt) override;
    void draw() override;

    void rootTouch(TouchPhase phase, const ofPoint& point) override;
    void rootTouches(TouchPhase phase, const TouchMap& touches) override;
    bool rootHasChildren() const override;
    bool screensBusy() const override { return m_busy; }
    bool hasCurrentScreen() const override { return m_currentScreen != nullptr; }
    void screenTouch(TouchPhase phase, const ofPoint& point) override;
    void screenTouches(TouchPhase phase, const TouchMap& touches) override;

    std::string currentScreenName() const override { return m_currentName; }
    void requestScreen(const std::string& name, const std::string& transition) override;
    void resetScreens() override;
    void screenLostFocus() override {}
    void screenGotFocus() override {}
    bool purgeUnused() override;
    void clearXmlCache() override;

    ImageManager* getImageManager() override { return m_imageManager.get(); }
    ofRectangle getScreenRect() override;

    Widget& rootWidget() { return m_root; }
    FontManager* getFontManager() const { return m_fontManager.get(); }
    GroupImagesManager* getGroupImagesManager() const { return m_groupImages.get(); }
    GameFlow* getGameFlow() const { return m_gameFlow.get(); }
    // The screen requests in order (the screens' own manager replaces this).
    const std::vector<std::string>& requestedScreens() const { return m_requests; }
    // Until the screens have their own manager: the screen that takes touches and draws.
    void setCurrentScreen(Widget* screen, const std::string& name);
    void setScreensBusy(bool busy) { m_busy = busy; }

private:
    std::vector<std::string> listFolder(const std::string& path) const;

    Application& m_application;
    bool m_startImageLoader;
    std::unique_ptr<ImageManager> m_imageManager;
    std::unique_ptr<FontManager> m_fontManager;
    std::unique_ptr<GroupImagesManager> m_groupImages;
    std::unique_ptr<GameFlow> m_gameFlow;
    std::unique_ptr<AppGameServices> m_gameServices;
    Widget m_root{"root"};
    Widget* m_currentScreen = nullptr;
    std::string m_currentName;
    bool m_busy = false;
    std::vector<std::string> m_requests;
};

// The widget, picture, text and button types, then the game's condition types, in the
// order of their registration.
void registerApplicationTypes();
