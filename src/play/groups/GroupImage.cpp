/*
 * Draws a group as a button: its picture, a count badge and, if switched on, a halo and a caption.
 * Images are taken in onLoadResources() and given back in onUnloadResources(), both by name, so a
 * tile is hidden before its group changes and shown again afterwards. update() keeps the badge in
 * step with the count, and arrangeChildren() puts it in place. The caption is wrapped at each
 * show, while its lines are laid out during drawing and kept until the rectangle or the text
 * changes.
 */
#include "play/groups/GroupImage.h"

#include "core/app/Application.h"
#include "core/localization/Localization.h"
#include "core/text/XmlReaders.h"
#include "game/GameFlow.h"
#include "play/pictures/BaseElementImage.h"
#include "play/pictures/ElementImagesManager2.h"
#include "render/font/FontManager.h"
#include "render/font/ScalingFont.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/Anchor.h"
#include "render/widgets/GroupImagesManager.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/WidgetServices.h"
#include "screens/LayoutManager.h"
#include "screens/ScreenServices.h"

#include <algorithm>

namespace {

constexpr unsigned kGroupCaptionAlign = anchor::kHCenter | anchor::kVCenter | anchor::kSnap;

// Null without an application, so each caller has its own fallback.
const GroupImagesManager* groupPictures()
{
    const Application* application = Application::instance();
    return application != nullptr ? application->getGroupImagesManager() : nullptr;
}

bool isLandscapeSet()
{
    const LayoutManager* layouts = screenServices().layoutManager();
    return layouts != nullptr && layouts->isLandscape();
}

} // namespace

GroupImage::GroupImage()
{
    initialise();
}

GroupImage::GroupImage(const std::string& groupName, const std::string& widgetName)
    : ZButton(widgetName.empty() ? groupName : widgetName), m_groupName(groupName)
{
    initialise();
    const GroupImagesManager* groups = groupPictures();
    // The tile takes the largest width and height among the group pictures, or zero without a
    // manager. The layout rectangle gets the same size, as arrangeChildren() scales the badge by
    // the ratio of the two.
    const ofRectangle full(0.0f, 0.0f, groups != nullptr ? groups->getMaxWidth() : 0.0f,
                           groups != nullptr ? groups->getMaxHeight() : 0.0f);
    setOriginalRect(full);
    setRect(full);
}

GroupImage::~GroupImage() = default;

void GroupImage::initialise()
{
    // Tiles made by the factory show their badge as well.
    m_badge.setAutoSize(true);
    // The badge is a member of the tile, so the child list points at an object the tile itself
    // destroys.
    addChild(&m_badge, 0);
    setHoverEnabled(false);
    setEffectsEnabled(false);
}

void GroupImage::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    ZButton::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    // Without the attribute the name already set is kept. The badge is on by default; halo and
    // caption have to be asked for.
    m_groupName = getAttrString(element, "group", m_groupName);
    m_showBadge = getAttrInt(element, "show_badge", 1) != 0;
    m_showHalo = getAttrInt(element, "show_halo", 0) != 0;
    m_showText = getAttrInt(element, "show_text", 0) != 0;
}

void GroupImage::setGroupName(const std::string& name)
{
    if (name == m_groupName)
        return;
    // The tile is taken down under the old name and brought back under the new one, so that
    // picture, halo colour and caption are looked up again. The same name returns early and costs
    // no reload.
    onDeactivate();
    onHide();
    m_groupName = name;
    onShow();
    onActivate();
}

// Takes over the group, placement and switches of the other tile. A count given to either tile
// through setBadgeCount() is not copied.
void GroupImage::copyFrom(const GroupImage& other)
{
    if (&other == this)
        return;
    onDeactivate();
    onHide();
    m_groupName = other.m_groupName;
    setRect(other.getRect());
    setAlpha(other.getAlpha());
    setRotation(other.getRotation());
    m_showHalo = other.m_showHalo;
    m_showBadge = other.m_showBadge;
    m_showText = other.m_showText;
    // Comes last, because the caption is computed here from the name, rectangle and switches
    // copied above.
    onShow();
}

std::string GroupImage::badgePath(std::uint32_t count)
{
    // An empty path means no badge. From 3 upwards the picture is the same, so 7 gives
    // "interface/new3.png".
    switch (count) {
    case 0:
        return {};
    case 1:
        return "interface/new1.png";
    case 2:
        return "interface/new2.png";
    default:
        return "interface/new3.png";
    }
}

void GroupImage::onShow()
{
    ZButton::onShow();
    if (m_showText)
        computeCaption();
}

void GroupImage::onLoadResources(bool async)
{
    ZButton::onLoadResources(async);
    // An asynchronous pass ends here; the picture and the halo are taken in the synchronous one.
    if (async)
        return;
    const GroupImagesManager* groups = groupPictures();
    setTexturePart(groups != nullptr ? groups->getImageRect(m_groupName) : TexturePart());
    if (isLandscapeSet())
        return;
    ImageManager* images = pictureServices().getImageManager();
    // Taken only when not yet held, so that repeated loading still matches the single release in
    // onUnloadResources().
    if (m_halo == nullptr && images != nullptr)
        m_halo = images->getImage(kHaloPicture);
    // A group without a background colour gets opaque white.
    m_haloColor = groups != nullptr ? groups->getBackgroundColor(m_groupName).value_or(0xFFFFFFFFu) : 0xFFFFFFFFu;
}

void GroupImage::onUnloadResources()
{
    // Fonts may be replaced while the tile is away (a language change): taken again at the next show.
    m_font = nullptr;
    m_smallerFont = nullptr;
    m_piecesValid = false;
    // This also clears the remembered path, so the first update after the next load sees a
    // difference and fetches the badge again.
    releaseBadge();
    if (m_halo != nullptr) {
        if (ImageManager* images = pictureServices().getImageManager())
            images->releaseImage(kHaloPicture);
        m_halo = nullptr;
    }
    ZButton::onUnloadResources();
}

void GroupImage::releaseBadge()
{
    if (m_badge.getTexture() != nullptr) {
        // The release needs the path the texture was loaded with, so the path is cleared after it.
        if (ImageManager* images = pictureServices().getImageManager())
            images->releaseImage(m_badgePath);
        m_badge.clearTexture();
    }
    m_badgePath.clear();
}

void GroupImage::updateBadge(const std::string& path)
{
    // update() calls this each time; the early return keeps an unchanged badge from being released
    // and loaded again.
    if (path == m_badgePath)
        return;
    releaseBadge();
    m_badgePath = path;
    ImageManager* images = pictureServices().getImageManager();
    if (!path.empty() && images != nullptr)
        m_badge.setTexture(images->getImage(path));
    // A provisional place: the layout pass requested below moves the badge to the tile's top right
    // corner.
    m_badge.setPosition(-20.0f, -60.0f);
    setLayoutDirty();
}

void GroupImage::setBadgeCount(std::uint32_t count)
{
    m_badgeCount = count;
    updateBadge(badgePath(count));
}

void GroupImage::update(const ZTime& dt)
{
    // A count set by hand wins over the game's, even when it is 0, since the test is whether a
    // count was set. It also applies when the layout switched the badge off.
    if (m_badgeCount) {
        updateBadge(badgePath(*m_badgeCount));
    } else if (m_showBadge) {
        const GameFlow* flow = widgetServices().getGameFlow();
        const Game* game = flow != nullptr ? flow->getCurrentGame() : nullptr;
        updateBadge(badgePath(game != nullptr ? game->getCount(m_groupName) : 0));
    }
    ZButton::update(dt);
}

void GroupImage::arrangeChildren()
{
    ZButton::arrangeChildren();
    // Fitted anew before the size is scaled below; scaling an already scaled rectangle would
    // change it further at each pass. For a tile 50 wide with a layout width of 100, a badge 40
    // wide becomes 20 and starts at x = 30.
    m_badge.fitToChildren(false);
    const ofRectangle& layout = getOriginalRect();
    const ofRectangle& tile = getRect();
    const float sx = layout.width > 0.0f ? tile.width / layout.width : 1.0f;
    const float sy = layout.height > 0.0f ? tile.height / layout.height : 1.0f;
    const float width = m_badge.getRect().width * sx;
    const float height = m_badge.getRect().height * sy;
    m_badge.setRect(ofRectangle(tile.width - width, 0.0f, width, height));
}

float GroupImage::haloAlpha() const
{
    const GroupImagesManager* groups = groupPictures();
    if (groups == nullptr || groups->getMaxWidth() <= 0.0f || groups->getMaxHeight() <= 0.0f)
        return 0.0f;
    // The smaller of the two ratios decides. Up to 0.8 of full size the halo is invisible, then it
    // rises evenly, so 0.85 gives 0.25. The top byte of the colour is a ceiling and not a factor:
    // with 0x80 the value stops at about 0.5.
    const float s = std::min(getRect().width / groups->getMaxWidth(), getRect().height / groups->getMaxHeight());
    const float top = static_cast<float>(m_haloColor >> 24) / 255.0f;
    return std::clamp((s - 0.8f) / 0.2f, 0.0f, top);
}

void GroupImage::drawContent()
{
    ZButton::drawContent();
    const GroupImagesManager* groups = groupPictures();
    if (m_showHalo && m_halo != nullptr && groups != nullptr && groups->getMaxWidth() > 0.0f &&
        groups->getMaxHeight() > 0.0f) {
        const float alpha = haloAlpha();
        if (alpha > 0.0f) {
            // The halo is scaled along each axis like the tile and centred on it, so it may reach
            // beyond the tile's edges.
            const float w = getRect().width / groups->getMaxWidth() * m_halo->getWidth();
            const float h = getRect().height / groups->getMaxHeight() * m_halo->getHeight();
            ofPushStyle();
            // The colour holds red, green and blue from bit 16 downwards; its top byte already
            // went into haloAlpha(). Adding 0.5 rounds the alpha, so 0.25 gives 64.
            ofSetColor(static_cast<int>((m_haloColor >> 16) & 0xFF), static_cast<int>((m_haloColor >> 8) & 0xFF),
                       static_cast<int>(m_haloColor & 0xFF), static_cast<int>(alpha * 255.0f + 0.5f));
            m_halo->draw((getRect().width - w) / 2.0f, (getRect().height - h) / 2.0f, w, h);
            ofPopStyle();
        }
    }
    if (!m_showText)
        return;
    ScalingFont* font = m_useSmaller && m_smallerFont != nullptr ? m_smallerFont : m_font;
    if (font == nullptr || m_wrappedCaption.empty())
        return;
    const ofRectangle rect = captionRectFor(getRect().width, getRect().height);
    // The lines are laid out again only after a change of the rectangle or a new caption, not for
    // each frame.
    if (!m_piecesValid || rect != m_piecesRect) {
        m_captionPieces = layoutTextLines(*font, rect, m_wrappedCaption, false, m_captionColor, 0, kGroupCaptionAlign);
        m_piecesRect = rect;
        m_piecesValid = true;
    }
    drawTextLines(*font, m_captionColor, m_captionPieces, 0);
}

ofRectangle GroupImage::captionRectFor(float w, float h)
{
    // A strip starting near two thirds of the height. A tile of 100 by 120 gives x = 3, y = 77,
    // width 96 and height 19. The zero checks keep an empty tile from getting a negative width or
    // a strip 4 high.
    const float width = w != 0.0f ? w - 4.0f : 0.0f;
    const float eighth = h / 8.0f;
    return ofRectangle((w - width) / 2.0f + 1.0f, 2.0f * h / 3.0f - 3.0f, width, eighth != 0.0f ? eighth + 4.0f : h);
}

void GroupImage::computeCaption()
{
    m_captionRect = captionRectFor(getRect().width, getRect().height);
    const ElementImagesManager2* atlas = BaseElementImage::applicationElementImages();
    m_captionColor = atlas != nullptr ? atlas->getStateColor(ElementImageState::Solid) : 0xFF000000u;
    const Localization* localization = Localization::instance();
    // The group name is also the text key, and is shown as it stands without a localization.
    const std::string text = localization != nullptr ? localization->getText(m_groupName) : m_groupName;
    if (m_font == nullptr) {
        if (const FontManager* fonts = FontManager::instance()) {
            // The "group" font is preferred and has no smaller partner; "medium" comes with
            // "small" as its fallback. The choice is kept until the resources are unloaded.
            m_font = fonts->getFont("group");
            m_smallerFont = nullptr;
            if (m_font == nullptr) {
                m_font = fonts->getFont("medium");
                m_smallerFont = fonts->getFont("small");
            }
        }
    }
    // Lines laid out for the earlier text, font or colour must not be drawn again.
    m_piecesValid = false;
    m_useSmaller = false;
    m_wrappedCaption = text;
    if (m_font == nullptr)
        return;
    int height = 0;
    const int width = static_cast<int>(m_captionRect.width);
    m_wrappedCaption = wrapText(*m_font, text, width, 0, nullptr, &height);
    // A caption too tall for the strip is wrapped once more in the smaller font, if there is one.
    // That result is used whatever its height, so a very long name can still exceed the strip.
    if (static_cast<float>(height) > m_captionRect.height && m_smallerFont != nullptr) {
        m_wrappedCaption = wrapText(*m_smallerFont, text, width, 0, nullptr, &height);
        m_useSmaller = true;
    }
}
