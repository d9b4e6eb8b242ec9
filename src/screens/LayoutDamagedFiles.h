#pragma once

#include "core/geom/ofRectangle.h"
#include "render/font/TextLayout.h"
#include "screens/Layout.h"

#include <memory>
#include <string>

class ScalingFont;

// Shown in place of the first screen when the game's own files do not load (the screen list,
// the main menu): a plain page naming the damaged file, in the player's language when the
// texts loaded (English otherwise), drawn with the bundled font, and a button that quits, as
// the back key does. Built in code: it needs no file of the resources but the font.
class LayoutDamagedFiles : public Layout {
public:
    // `file`: the damaged file as the resources name it; `fontFolder`: where the bundled
    // fonts are; `fontScale`: the font manager's scale.
    LayoutDamagedFiles(std::string file, const std::string& fontFolder, float fontScale);
    ~LayoutDamagedFiles() override;

    void drawContent() override;
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    void touchCancelled(const ofPoint& point) override;
    bool onBack() override;

    const std::string& getFile() const { return m_file; }
    const std::string& getTitle() const { return m_title; }
    const std::string& getMessage() const { return m_message; }
    const std::string& getQuitLabel() const { return m_quitLabel; }
    // In layout units.
    const ofRectangle& getQuitButton() const { return m_quitButton; }
    // Both fonts loaded: the texts are drawn.
    bool hasFonts() const { return m_titleFont != nullptr && m_textFont != nullptr; }
    bool isQuitPressed() const { return m_pressed; }

private:
    void quit();
    void layOut();

    std::string m_file;
    std::string m_title;
    std::string m_message;
    std::string m_quitLabel;
    std::unique_ptr<ScalingFont> m_titleFont;
    std::unique_ptr<ScalingFont> m_textFont;
    TextLines m_titleLines;
    TextLines m_messageLines;
    TextLines m_quitLines;
    ofRectangle m_quitButton;
    // A touch began on the button; it shows pressed while the finger is on it.
    bool m_captured = false;
    bool m_pressed = false;
    bool m_quitting = false;
};
