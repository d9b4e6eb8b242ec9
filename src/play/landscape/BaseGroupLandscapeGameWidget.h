#pragma once

#include "animation/EffectorGroup.h"
#include "core/device/DialogDelegate.h"
#include "core/events/EventListener.h"
#include "core/geom/ofPoint.h"
#include "game/Game.h"
#include "play/groups/GroupPanelOwner.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetRef.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/ZButtonDelegate.h"
#include "screens/PaneControllerWidget.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

class AlphabetWidget;
class BaseElementImage;
class ElementImage;

// The landscape play field: two pane controllers ("left" is side 0, "right" side 1), each
// with closed groups and an open group on its pane "game", and the search lists. It opens
// and closes groups with animations, carries out queued pane requests while nothing
// animates, lets the player pick two elements by tap or drag, and combines them: the pair
// is checked, the reaction performed, "REACTION_ELEMENTS" queued and "Reaction" shown.
class BaseGroupLandscapeGameWidget : public Widget,
                                     public GroupPanelOwner,
                                     public DialogDelegate,
                                     public ZButtonDelegate,
                                     public EventListener,
                                     public PaneControllerWidgetDelegate {
public:
    using PanelPair = std::pair<GroupLandscapeWidgetGroups*, BaseGroupLandscapeWidgetElements*>;

    struct PaneRequest {
        bool showLeft = false;
        bool showRight = false;
        std::string groupLeft;
        std::string groupRight;
        bool combine = false;
        std::string elementLeft;
        std::string elementRight;
        // Runs once the pair of a combine request made its reaction; a refusal, or the field
        // hidden before the request ran, drops it.
        std::function<void()> combined;
    };

    static constexpr float kDragScale = 1.3f;
    static constexpr float kDropOverlap = 0.3f;
    static constexpr int kDragLayerZ = 2000;

    BaseGroupLandscapeGameWidget();
    ~BaseGroupLandscapeGameWidget() override;

    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    void beginTouches(const TouchSet& touches) override;

    virtual void resetPointers();
    virtual bool areAllGroupsClosed() = 0;
    virtual void openGroupPair(const std::string& left, const std::string& right, bool instant) = 0;
    virtual bool showGroupStep(int side, const std::string& group, bool instant) = 0;
    bool processEvent(Event* event) override;
    void openGroup(GroupLandscapeWidgetGroups* panel, const std::string& group, bool instant) override;
    void closeGroup(BaseGroupLandscapeWidgetElements* panel, const std::string& group, bool instant) override;
    virtual void changePane(int side, const std::string& pane, const std::string& transition);

    void elementTouchDown(BaseElementImage* picture, const ofPoint& point) override;
    void elementTouchMoved(BaseElementImage* picture, const ofPoint& point) override;
    void elementTouchUp(BaseElementImage* picture, const ofPoint& point) override;
    void elementTouchCancelled(BaseElementImage* picture) override;
    void elementTouchesChanged(BaseElementImage* picture) override { }
    void onButtonClicked(ZButton* button) override;
    virtual void offerGhostElement(const Game::ElementInfo* element);
    void dialogClosed(Dialog* dialog, unsigned tag) override;

    virtual void selectElementByName(BaseGroupLandscapeWidgetElements* panel, const std::string& name);
    virtual void selectElement(BaseElementImage* tile);
    BaseElementImage* getSelection() const { return m_selection.get(); }
    // Whether the pair made its reaction.
    virtual bool combine(BaseElementImage* first, BaseElementImage* second);
    virtual bool combineByNames(const std::string& left, const std::string& right);
    virtual void queueGroups(bool showLeft, const std::string& left, bool showRight, const std::string& right);
    virtual void showGroupNow(int side, const std::string& group);
    virtual void showGroupAnimated(int side, const std::string& group, const std::string& element);
    virtual void queueCloseGroups();
    virtual void queueCloseGroup(int side);
    virtual void queueSelect(const std::string& element, int side);
    // combined runs once the pair made its reaction (see PaneRequest).
    virtual void playHintPair(const std::string& name1, const std::string& group1, const std::string& name2,
                              const std::string& group2, std::function<void()> combined) = 0;
    PaneControllerWidget* getPane(int side) const;
    void paneWillChange(PaneControllerWidget* panes, const std::string& name) override;
    virtual bool isBusy();
    virtual void setupSide(int side);
    static std::string getSideName(int side);
    virtual void attachSearchButton(int side);
    virtual ZButton* getSearchButton(int side);
    GroupLandscapeWidgetGroups* findGroupsPanel(BaseGroupLandscapeWidgetElements* panel) const;
    BaseGroupLandscapeWidgetElements* findElementsPanel(GroupLandscapeWidgetGroups* panel) const;
    virtual bool processNextRequest();
    virtual void switchGroup(int side, const std::string& group, bool instant);
    virtual void endDrag();
    virtual void clearSelection();
    virtual void clearHover();
    void detachPanes();
    static PanelPair findGroupPanels(PaneControllerWidget* panes);
    std::map<int, PaneControllerWidget*> copyPanes() const { return m_panes; }
    std::map<int, PanelPair> copyGroupPanels() const { return m_groupPanels; }
    void queueRequest(const PaneRequest& request) { m_requests.push_back(request); }

    const std::deque<PaneRequest>& getRequests() const { return m_requests; }
    const std::string& getCurrentPane() const { return m_currentPane; }
    ElementImage* getDragPicture() const { return m_dragPicture.get(); }
    BaseElementImage* getPressedElement() const { return m_pressedElement.get(); }
    BaseElementImage* getHoverTarget() const { return m_hoverTarget.get(); }
    int getSelectionSide() const { return m_selectionSide; }
    Widget& getDragLayer() { return m_dragLayer; }
    ZButton& getTouchBlocker() { return m_touchBlocker; }
    EffectorGroup& getEffects() { return m_effects; }

protected:
    virtual std::unique_ptr<ElementImage> createDragPicture(const Game::ElementInfo* element,
                                                            const std::string& name) = 0;
    virtual BaseElementImage* selectionTarget(BaseElementImage* tile) = 0;
    virtual bool interceptCombine(BaseElementImage* first, BaseElementImage* second) = 0;
    virtual void onCombineIntercepted(BaseElementImage* first, BaseElementImage* second) { }
    virtual void beforeReactionLookup(BaseElementImage* first, BaseElementImage* second) = 0;
    virtual bool acceptsPair(BaseElementImage* first, BaseElementImage* second) = 0;
    virtual void onSelectionPressed(BaseElementImage* selection, BaseElementImage* pressed) = 0;

    PanelPair panelsOf(int side) const;
    // The search list of a side while its controller shows "search_panel"; null otherwise.
    AlphabetWidget* searchListOf(int side) const;
    // The side whose open-group panel holds the widget; -1 for none.
    int sideOfTile(const Widget* tile) const;
    bool isInside(const Widget* tile, const Widget* panel) const;

    std::map<int, PaneControllerWidget*> m_panes;
    std::string m_currentPane = "game";
    std::map<int, PanelPair> m_groupPanels;

private:
    void shake(BaseElementImage* first, BaseElementImage* second);
    void removeTouchBlocker();
    // The drag, hover and drag layer of a touch that ended without a drop return to rest.
    void restTouch();

    WidgetRefTo<BaseElementImage> m_pressedElement;
    std::string m_pageElementName;
    std::unique_ptr<ElementImage> m_dragPicture;
    ofPoint m_dragOrigin;
    ofPoint m_touchStart;
    Widget m_dragLayer;
    ZButton m_touchBlocker;
    WidgetRefTo<BaseElementImage> m_selection;
    std::int32_t m_selectionSide = 0;
    EffectorGroup m_effects;
    WidgetRefTo<BaseElementImage> m_hoverTarget;
    std::deque<PaneRequest> m_requests;
    // Pending ghost purchases by message-box tag.
    std::map<unsigned, std::pair<std::string, std::uint64_t>> m_purchases;
    unsigned m_nextPurchaseTag = 1;
};
