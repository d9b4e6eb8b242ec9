#pragma once

#include "render/font/TextLayout.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/ZImage.h"

#include <cstdint>
#include <optional>
#include <string>

class ScalingFont;
class ScalingImage;

// The tile of one element group ("GroupImage"): the group's picture from the group atlas,
// a badge counting the group's newly found elements, a halo that fades in as the tile grows
// to full size (not in landscape), and optionally the group's name. It presses and clicks
// like any button.
class GroupImage : public ZButton {
public:
    static constexpr char kHaloPicture[] = "interface/group_select.png";

    // The factory's tile: its group comes from the layout.
    GroupImage();
    // Named after the widget name, else the group; sized as the largest group picture.
    GroupImage(const std::string& groupName, const std::string& widgetName);
    ~GroupImage() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void update(const ZTime& dt) override;
    void drawContent() override;
    void onLoadResources(bool async) override;
    void onUnloadResources() override;
    void arrangeChildren() override;

    const std::string& getGroupName() const { return m_groupName; }
    // Another name restarts the tile (hidden, then shown) so its pictures reload.
    void setGroupName(const std::string& name);
    void setShowBadge(bool show) { m_showBadge = show; }
    bool getShowBadge() const { return m_showBadge; }
    void setShowHalo(bool show) { m_showHalo = show; }
    bool getShowHalo() const { return m_showHalo; }
    void setShowText(bool show) { m_showText = show; }
    bool getShowText() const { return m_showText; }
    // The other tile's group, rectangle, alpha, rotation and flags, then shown.
    void copyFrom(const GroupImage& other);

    // The badge picture for a number of new elements; "" for none.
    static std::string badgePath(std::uint32_t count);
    // A fixed count for the badge in place of the current game's new elements of the group.
    void setBadgeCount(std::uint32_t count);
    ZImage& getBadge() { return m_badge; }
    const std::string& getBadgePath() const { return m_badgePath; }
    bool holdsHalo() const { return m_halo != nullptr; }
    std::uint32_t getHaloColor() const { return m_haloColor; }
    // The halo's strength at the tile's current size: 0 up to 80 % of the full tile, the
    // halo colour's own alpha at full size.
    float haloAlpha() const;
    const ofRectangle& getCaptionRect() const { return m_captionRect; }
    const std::string& getWrappedCaption() const { return m_wrappedCaption; }
    bool usesSmallerFont() const { return m_useSmaller; }

private:
    void initialise();
    void updateBadge(const std::string& path);
    void releaseBadge();
    void computeCaption();
    static ofRectangle captionRectFor(float width, float height);

    std::string m_groupName;
    bool m_showBadge = true;
    bool m_showHalo = false;
    bool m_showText = false;
    ZImage m_badge{"badge"};
    std::string m_badgePath;
    std::optional<std::uint32_t> m_badgeCount;
    ScalingImage* m_halo = nullptr;
    std::uint32_t m_haloColor = 0xFFFFFFFFu;
    ScalingFont* m_font = nullptr;
    ScalingFont* m_smallerFont = nullptr;
    ofRectangle m_captionRect;
    std::uint32_t m_captionColor = 0xFF000000u;
    std::string m_wrappedCaption;
    bool m_useSmaller = false;
    // The caption laid out for this rectangle; laid out again when the tile is resized.
    TextLines m_captionPieces;
    ofRectangle m_piecesRect;
    bool m_piecesValid = false;
};
