/*
 * Builds a self-contained page whose one action is to end the program. The constructor settles the
 * texts, loads the fonts and calls layOut() once, so that drawContent() merely draws stored lines
 * and rectangles. A touch runs through m_captured and m_pressed, and a release on the button
 * reaches quit(), which onBack() shares. Text depends on hasFonts(), while the button is placed,
 * drawn and usable without it.
 */
#include "screens/LayoutDamagedFiles.h"

#include "core/device/Device.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "render/font/ScalingFont.h"
#include "render/font/uniMapper.h"
#include "render/gl/ofGraphics.h"
#include "render/widgets/Anchor.h"
#include "render/widgets/WidgetServices.h"

#include <algorithm>
#include <utility>

namespace {

// Colours hold alpha in the top byte, then red, green and blue, the order that setDrawColor()
// unpacks: 0xFF202630 is red 0x20, green 0x26, blue 0x30, fully opaque.
constexpr std::uint32_t kBackdrop = 0xFF202630u;
constexpr std::uint32_t kTitleColor = 0xFFFFFFFFu;
constexpr std::uint32_t kTextColor = 0xFFDCE0E8u;
constexpr std::uint32_t kButtonColor = 0xFF3C78D8u;
constexpr std::uint32_t kButtonPressedColor = 0xFF2A5AA8u;
constexpr float kTitleSize = 34.0f;
constexpr float kTextSize = 22.0f;
constexpr float kButtonWidth = 300.0f;
constexpr float kButtonHeight = 76.0f;
constexpr unsigned kCentred = anchor::kHCenter | anchor::kTop | anchor::kSnap;
constexpr unsigned kCentredInBox = anchor::kHCenter | anchor::kVCenter | anchor::kSnap;

// The player's language when the texts loaded and hold the key; English otherwise.
std::string textOr(const char* key, const char* english)
{
    const Localization* texts = Localization::instance();
    const std::string text = texts != nullptr ? texts->getText(key, true) : std::string();
    // An empty result stands for both "no texts" and "no such key", so a key translated to an
    // empty text also shows in English.
    return text.empty() ? std::string(english) : text;
}

// A font of the bundled ones with exactly the characters it will draw; null (logged) when
// the file is not whole or does not load.
std::unique_ptr<ScalingFont> loadFont(const std::string& path, float size, float scale, const std::string& characters)
{
    auto font = std::make_unique<ScalingFont>();
    auto* mapper = new uniMapper(characters);
    font->setCharMapper(mapper);
    mapper->release(); // the font holds its share
    font->setFontScale(scale);
    // A file that fails this check is not handed to loadFont(); the font then stays unloaded and
    // takes the same error path as a failed load.
    if (ofTrueTypeFont::isWholeFontFile(path))
        font->loadFont(path, size);
    if (!font->isLoaded()) {
        ofLog(OF_ERROR, "Damaged files: the bundled font %s does not load.", path.c_str());
        return nullptr;
    }
    return font;
}

void setDrawColor(std::uint32_t color)
{
    // ofSetColor() takes red, green, blue and alpha, so the top byte goes last. It needs no mask,
    // since shifting an unsigned 32-bit value by 24 leaves 8 bits.
    ofSetColor(static_cast<int>((color >> 16) & 0xFF), static_cast<int>((color >> 8) & 0xFF),
               static_cast<int>(color & 0xFF), static_cast<int>(color >> 24));
}

} // namespace

LayoutDamagedFiles::LayoutDamagedFiles(std::string file, const std::string& fontFolder, float fontScale)
    : m_file(std::move(file)),
      m_title(textOr("DAMAGED_FILES_TITLE", "The game's files are damaged")),
      m_message(textOr("DAMAGED_FILES_TEXT", "This file of the game could not be read:")),
      m_quitLabel(textOr("DAMAGED_FILES_QUIT", "Quit"))
{
    setName("DamagedFiles");
    const std::string hint = textOr("DAMAGED_FILES_HINT", "Please install the game again. Your progress is kept.");
    // Uses m_file because the parameter was moved from in the initialiser list. The colour tags
    // set the file name apart and are resolved when the message is laid out.
    m_message += "\n{{color=FFFFD060}}" + m_file + "{{/color}}\n\n" + hint;
    // Both fonts get the characters of every text: one may replace the other, and the title font
    // also draws the button's label. A text added to the page must be joined in here, or its
    // characters may be missing from the fonts.
    const std::string characters = m_title + m_message + m_quitLabel;
    const std::string bold = fontFolder + "/DejaVuSans-Bold.ttf";
    const std::string regular = fontFolder + "/DejaVuSans.ttf";
    // The damaged file may be one of the two: the other stands in for it.
    m_titleFont = loadFont(bold, kTitleSize, fontScale, characters);
    // The substitute is loaded as a separate font at the size of the role it fills, so the title
    // keeps 34 even when drawn in the regular face.
    if (m_titleFont == nullptr)
        m_titleFont = loadFont(regular, kTitleSize, fontScale, characters);
    m_textFont = loadFont(regular, kTextSize, fontScale, characters);
    if (m_textFont == nullptr)
        m_textFont = loadFont(bold, kTextSize, fontScale, characters);
    if (!hasFonts())
        ofLog(OF_ERROR, "Damaged files: neither bundled font loads; the page shows no text.");
    // Must follow the font loading, because the lines are laid out with these fonts.
    layOut();
}

LayoutDamagedFiles::~LayoutDamagedFiles() = default;

void LayoutDamagedFiles::layOut()
{
    const float width = getBounds().width;
    const float height = getBounds().height;
    // Keeps 48 units free on either side, up to a column of 720. A width of 1024 gives a column of
    // 720 starting at 152; a width of 480 gives 384 starting at 48.
    const float column = std::min(width - 96.0f, 720.0f);
    const float left = (width - column) * 0.5f;
    // Set before the font check, so the player can still quit from a page without text.
    m_quitButton = ofRectangle((width - kButtonWidth) * 0.5f, height * 0.72f, kButtonWidth, kButtonHeight);
    if (!hasFonts())
        return;
    m_titleLines = layoutTextLines(*m_titleFont, ofRectangle(left, height * 0.22f, column, 0.0f), m_title, true,
                                   kTitleColor, 0, kCentred);
    m_messageLines = layoutTextLines(*m_textFont, ofRectangle(left, height * 0.36f, column, 0.0f), m_message, true,
                                     kTextColor, 0, kCentred);
    // Centred both ways inside the button, whereas the title and message hang from the top of
    // rectangles with no height and grow downwards.
    m_quitLines = layoutTextLines(*m_titleFont, m_quitButton, m_quitLabel, false, kTitleColor, 0, kCentredInBox);
}

void LayoutDamagedFiles::drawContent()
{
    WidgetServices& services = widgetServices();
    const ofRectangle& bounds = getBounds();
    setDrawColor(kBackdrop);
    services.scaleRect(ofRectangle(0.0f, 0.0f, bounds.width, bounds.height));
    setDrawColor(m_pressed ? kButtonPressedColor : kButtonColor);
    services.scaleRect(m_quitButton);
    // Takes the button's colour off the draw state, also for the early return below.
    ofSetHexColor(0xFFFFFFFFu);
    if (!hasFonts())
        return;
    drawTextLines(*m_titleFont, kTitleColor, m_titleLines, 0);
    drawTextLines(*m_textFont, kTextColor, m_messageLines, 0);
    drawTextLines(*m_titleFont, kTitleColor, m_quitLines, 0);
}

bool LayoutDamagedFiles::touchDown(const ofPoint& point)
{
    // Whether a touch may press the button is decided here, once, by where it begins. The touch is
    // accepted anywhere on the page, not just on the button.
    m_captured = m_quitButton.contains(point);
    m_pressed = m_captured;
    return true;
}

void LayoutDamagedFiles::touchMoved(const ofPoint& point)
{
    // Sliding off the button releases it and sliding back presses it again; a touch that began
    // elsewhere cannot press it.
    m_pressed = m_captured && m_quitButton.contains(point);
}

void LayoutDamagedFiles::touchUp(const ofPoint& point)
{
    // Worked out before the flags are cleared, since it depends on m_captured. The state is
    // already reset by the time quit() runs.
    const bool press = m_captured && m_quitButton.contains(point);
    m_captured = m_pressed = false;
    if (press)
        quit();
}

void LayoutDamagedFiles::touchCancelled(const ofPoint&)
{
    m_captured = m_pressed = false;
}

bool LayoutDamagedFiles::onBack()
{
    quit();
    return true;
}

void LayoutDamagedFiles::quit()
{
    // The exchange returns the old value: false on the first call, which goes on, and true
    // afterwards, so repeated taps or back presses request a single exit.
    if (std::exchange(m_quitting, true))
        return;
    ofLog(OF_NOTICE, "Damaged files: the player quits.");
    if (Device* device = Device::instance())
        device->exitApplication(0);
}
