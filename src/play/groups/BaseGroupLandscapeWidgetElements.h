#pragma once

#include "animation/EffectorGroup.h"
#include "game/Game.h"
#include "render/widgets/Widget.h"
#include "render/widgets/ZButtonDelegate.h"

#include <memory>
#include <string>
#include <vector>

class BaseElementImage;
class GroupPanelOwner;
class ZButton;
class ZImage;

// The base of the open-group panel of the landscape play field: one group, its elements in
// display order (held ones first, each part in alphabet order), the group's sketch picture,
// a frame and the button that closes the group. The concrete panel creates the pictures;
// this base owns them and animates opening, closing and highlighting. Taps are ignored
// while an animation runs.
class BaseGroupLandscapeWidgetElements : public Widget, public ZButtonDelegate {
public:
    using ElementList = std::vector<const Game::ElementInfo*>;

    BaseGroupLandscapeWidgetElements();
    ~BaseGroupLandscapeWidgetElements() override;

    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    void setRect(const ofRectangle& rect) override;

    // Stores the group and reloads its elements.
    virtual void setGroup(const std::string& group);
    virtual const std::string& getGroupName() const { return m_groupName; }
    virtual const ElementList& getElements() const { return m_elements; }
    // A click on the close button asks the owner to close the group.
    void onButtonClicked(ZButton* button) override;
    // "group_placeholder" in the panel's coordinates; a zero rectangle without one.
    virtual ofRectangle getPlaceholderRect();
    virtual void animateOpen(ZTime duration);
    virtual void animateClose(ZTime duration);
    // Shows the group, then fades everything but the element's visible picture.
    virtual void animateHighlight(const std::string& elementName, ZTime duration, ZTime delay);
    // The visible element picture a dragged widget overlaps most, with the overlapped share
    // of that picture's area; none (share 0) when nothing overlaps.
    virtual BaseElementImage* findOverlappedElement(Widget* dragged, float* share) = 0;
    // The first created picture named the prefix followed by decimal digits.
    virtual BaseElementImage* findElementImageByPrefix(const std::string& prefix);
    // The first created picture that shows the element; null when none does.
    virtual BaseElementImage* findElementWidget(const std::string& elementName) const;
    virtual bool isAnimating() const { return !m_effects.isFinished(); }
    // Deletes the close button and every created widget.
    virtual void clearCreatedWidgets();
    // The sketch "groups/sketch/<group>.png" in "group_sketch", back at its layout rectangle.
    virtual void loadSketch();
    // Records the group and elements the children now show.
    virtual void markBuilt();
    // Takes the close button (made a child elsewhere; deleted with the created widgets).
    virtual void setCloseButton(std::unique_ptr<ZButton> button);
    virtual ZButton* getCloseButton() const { return m_closeButton.get(); }
    virtual std::vector<Widget*> getCreatedWidgets() const;
    virtual Widget* addCreatedWidget(std::unique_ptr<Widget> widget);

    void setOwner(GroupPanelOwner* owner) { m_owner = owner; }
    GroupPanelOwner* getOwner() const { return m_owner; }
    void setSide(int side) { m_side = side; }
    int getSide() const { return m_side; }
    const std::string& getSketchPath() const { return m_sketchPath; }
    EffectorGroup& getEffects() { return m_effects; }

protected:
    // Whether the pictures are to be built afresh: when shown, resized, given a group or when
    // the elements changed. Other layout passes (an effector's bookkeeping) must not destroy
    // the pictures an animation moves. Taking the request clears it.
    bool takeRebuildRequest();
    ZImage* findSketch();
    Widget* findPlaceholder() { return findChild("group_placeholder", true); }
    Widget* findFrame() { return findChild("group_frame", false); }

private:
    void reloadElements();
    void releaseSketch();
    // Adds the chain and applies its first steps at once.
    void start(Effector* chain);

    GroupPanelOwner* m_owner = nullptr;
    std::string m_groupName;
    ElementList m_elements;
    std::string m_builtGroupName;
    ElementList m_builtElements;
    std::unique_ptr<ZButton> m_closeButton;
    std::vector<std::unique_ptr<Widget>> m_created;
    std::string m_sketchPath;
    bool m_sketchHeld = false;
    EffectorGroup m_effects;
    int m_side = -1;
    bool m_rebuild = true;
};
