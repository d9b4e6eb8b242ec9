#pragma once

#include "core/app/SetupQueue.h"
#include "core/device/DialogDelegate.h"
#include "core/events/EventListener.h"
#include "core/time/ZTime.h"
#include "goods/hints/HintDialogDelegate.h"
#include "play/portrait/GroupPane.h"
#include "play/portrait/GroupsLayoutState.h"
#include "screens/Layout.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Dialog;
class GroupImage;
class ElementImage;
class LogicReactionInfo;
class GroupsDrawer;

// The portrait play screen ("LayoutGroups"): the drawer of the opened groups, one or two
// groups open side by side, and the combining of elements picked from them. Layout states
// change through short interpolated transitions; touches are ignored while one runs.
class LayoutGroups : public Layout,
                     public SetupQueue<LayoutGroups>,
                     public HintDialogDelegate,
                     public DialogDelegate,
                     public EventListener {
public:
    using Tiles = std::map<std::string, std::unique_ptr<GroupImage>>;
    static constexpr double kTransitionMs = 200.0;
    static constexpr double kWobbleMs = 500.0;

    LayoutGroups();
    ~LayoutGroups() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    void onUnloadResources() override;
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    void touchCancelled(const ofPoint& point) override;
    bool onBack() override;
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;
    bool processEvent(Event* event) override;
    // Carries out hint 1, 2 or 3 and spends its good once its work is done; opens the shop
    // when none is left.
    void hintSelected(int hint) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;
    using Layout::dialogShown;

    virtual void openGroup(const std::string& group, bool leftHalf);
    virtual void collectOpenedGroups(std::vector<std::string>& names) const;
    virtual std::size_t getOpenedGroupCount() const;
    virtual void buildInitial();
    virtual void openLeftFromDrawer(const std::string& group);
    virtual void openRightFromDrawer(const std::string& group);
    virtual void openRightBeside(const std::string& group);
    virtual void openLeftBeside(const std::string& group);
    virtual void closeRightOfTwo();
    virtual void closeLeftOfTwo();
    virtual void closeLeft();
    virtual void closeRight();
    virtual void closeBoth();
    virtual void leave();

    // The combine road; true when the pair made its reaction.
    bool combine(GroupPane* paneA, int indexA, GroupPane* paneB, int indexB);
    void selectElement(GroupPane* pane, int index);
    void askBuyGhost(const std::string& element);
    void resolveGroupRequest();
    // "e_ui_init", or after a planet transition "e_show_scene" and "e_ui_show".
    void sendUiEvents();

    // Hints. The dialog opens above the "hints" button, or closes when it is up.
    void toggleHintDialog();
    // Carries the hint out; true when its good is to be spent now. Hints 2 and 3 finish over
    // the following transitions: their good goes when the groups are open (2) or the pair made
    // its reaction (3), and not when the screen is left before.
    bool showHint(int hint);
    bool isHintDialogShown() const;
    const Dialog* getHintDialog() const { return m_hintDialog.get(); }
    // The result hint 1 names: the first of the results (in order) not yet opened, else one
    // of them at random.
    static std::string pickHintElement(const LogicReactionInfo& reaction,
                                       const std::function<bool(const std::string&)>& isOpened);

    // Accessors of the play field.
    const Tiles& getGroupTiles() const { return m_tiles; }
    const GroupPane& getLeftPane() const { return m_left; }
    const GroupPane& getRightPane() const { return m_right; }
    GroupPane& getLeftPane() { return m_left; }
    GroupPane& getRightPane() { return m_right; }
    GroupImage* findGroupTile(const std::string& group) const;
    bool isSelectedElement(const std::string& name) const;
    GroupsLayoutState getState() const { return m_state; }
    bool isTransitionRunning() const { return m_end != 0.0; }
    double getClockMs() const { return m_clock; }
    double getTransitionEndMs() const { return m_end; }
    const ofRectangle& getFieldRect() const { return m_field; }
    const ElementImage* getDragPicture() const { return m_dragging ? m_dragPicture.get() : nullptr; }
    std::pair<const GroupPane*, int> getSelection() const { return {m_selectedPane, m_selectedIndex}; }
    std::pair<const GroupPane*, int> getHover() const { return {m_hoverPane, m_hoverIndex}; }
    // The horizontal shift of a wobbling picture; 0 when it does not wobble.
    float wobbleOffset(const ElementImage* picture) const;
    const std::vector<std::pair<std::string, ofRectangle>>& getStartList() const { return m_startList; }
    const std::string& getLogBadge() const { return m_logBadge; }

    // Drawn by the drawer: a pane with its tile and pictures, in the pane's temporary looks.
    void drawPane(const GroupPane& pane) const;
    void drawTiles() const;

    // 6.204's layouts, public for the drawer and tests.
    void layoutGroupGrid(Tiles& tiles, GroupPane& left, GroupPane& right);
    void layoutGroupsOffscreen(Tiles& tiles, GroupPane& left, GroupPane& right);
    void layoutSideColumn(Tiles& tiles, bool leftSide);
    void layoutPaneElements(GroupPane& pane, bool leftSide, float alpha, float scale);

    // Reads "GROUPS_INITIAL" lines; bad lines are skipped with a logged error.
    static std::vector<std::pair<std::string, ofRectangle>> parseStartList(const std::string& text);

private:
    struct PaneSet {
        Tiles tiles;
        GroupPane left;
        GroupPane right;
    };
    struct GhostOffer {
        std::string element;
        std::uint64_t price = 0;
    };
    struct Wobble {
        float offset = 0.0f;
        float phase = 0.0f;
    };

    void reset();
    void closeHintDialog();
    // "use_hint_N" and one good of the hint taken.
    void spendHint(int hint);
    std::unique_ptr<Dialog> makeHintDialog();
    void placeHintDialog(Widget& dialog);
    void runOpening();
    void readBackground();
    void ensureDrawer();
    void applySelectElement(const std::string& name);
    void updateButtons();
    void updateLogBadge();
    void finishTransition();
    void interpolateFrame();
    void startTransition(GroupsLayoutState from, GroupsLayoutState to);
    void commitFrom();
    void clearTiles(Tiles& tiles);
    void copyTiles(Tiles& into, const Tiles& from);
    void copySet(PaneSet& into, const PaneSet& from);
    void snapshot(PaneSet& into);
    void makeTiles(Tiles& tiles);
    GroupImage* newTile(Tiles& tiles, const std::string& group);
    void slidePane(GroupPane& pane, bool leftSide);
    void morphIntoPane(Tiles& tiles, const GroupPane& pane);
    void layoutPaneGroup(GroupPane& pane, const std::string& group, bool leftSide, float alpha, float scale);
    void interpolateWidget(Widget& widget, const Widget& from, const Widget& to) const;
    bool hitElement(const ofPoint& point, GroupPane*& pane, int& index);
    bool isUsable(const std::string& name) const;
    void clearSelection();
    void endDrag();
    void closeSelectionIn(const GroupPane& pane);
    void tapTile(const ofPoint& point);
    void setPictureRotation(GroupPane* pane, int index, float degrees);
    ElementImage* pictureAt(GroupPane* pane, int index) const;

    ofRectangle m_field;
    double m_start = 0.0;
    double m_end = 0.0;
    double m_clock = 0.0;
    GroupsLayoutState m_state = GroupsLayoutState::None;
    GroupsLayoutState m_fromState = GroupsLayoutState::None;
    GroupsLayoutState m_toState = GroupsLayoutState::None;
    Tiles m_tiles;
    GroupPane m_left;
    GroupPane m_right;
    PaneSet m_from;
    PaneSet m_to;

    // Selection, drag, hover and wobble.
    GroupPane* m_selectedPane = nullptr;
    int m_selectedIndex = -1;
    std::string m_selectedName;
    bool m_dragging = false;
    GroupPane* m_dragPane = nullptr;
    int m_dragIndex = -1;
    std::unique_ptr<ElementImage> m_dragPicture;
    ofPoint m_dragOffset;
    GroupPane* m_hoverPane = nullptr;
    int m_hoverIndex = -1;
    std::map<const ElementImage*, Wobble> m_wobble;
    double m_wobbleClock = 0.0;

    std::vector<std::pair<std::string, ofRectangle>> m_startList;
    std::string m_requestA;
    std::string m_requestB;
    std::string m_pendingA;
    std::string m_pendingB;
    std::string m_pendingSelection;
    // The hint whose good waits for its work to be done; 0 for none.
    int m_pendingHint = 0;
    std::string m_backgroundName;
    std::string m_logBadge;
    std::map<unsigned, GhostOffer> m_ghostOffers;
    unsigned m_nextOfferTag = 1;
    GroupsDrawer* m_drawer = nullptr;     // owned by its parent in the tree
    std::unique_ptr<Dialog> m_hintDialog; // a child of the screen only while shown
    bool m_childTookTouch = false;
};

// The picture of the element in the pane, or null.
ElementImage* findElementImageInPane(const GroupPane& pane, const std::string& element);
