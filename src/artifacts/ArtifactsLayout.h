#pragma once

#include "animation/EffectorGroup.h"
#include "artifacts/IArtifactsLayout.h"
#include "core/device/DialogDelegate.h"
#include "core/events/EventListener.h"
#include "game/Game.h"
#include "play/pictures/ElementImageDelegate.h"
#include "screens/Layout.h"

#include <string>
#include <vector>

class ArtHintControl;
class ArtifactSubmit;
class BaseElementImage;
class HintItem;
class PaneControllerWidget;

// The screen on which one artifact is assembled ("Artifacts"): a row of element slots, the
// alphabet of the elements found in the main games, the submit button with its attempts, a
// reset button, three hints and sharing. The artifacts menu names the artifact in the
// message list "artifactID". The two forms add how elements reach the slots.
class ArtifactsLayout : public Layout,
                        public ElementImageDelegate,
                        public EventListener,
                        public IArtifactsLayout,
                        public DialogDelegate {
public:
    static constexpr char kArtifactIdList[] = "artifactID";
    static constexpr char kOpenedList[] = "opened_artifact";
    static constexpr char kFillSavesList[] = "fill_saves";
    static constexpr char kHintHideEvent[] = "HINT_HIDE";
    static constexpr char kCreationEvent[] = "event_artifact_creation";
    static constexpr char kAttemptEvent[] = "event_artifact_creation_attempt";

    ArtifactsLayout();
    ~ArtifactsLayout() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;
    // The screen's own boxes need no answer.
    void dialogClosed(Dialog* dialog, unsigned tag) override { }

    Artifact* getArtifact() override { return m_artifact; }
    const std::vector<ElementSlot*>& getSlots() override { return m_slots; }
    AlphabetWidget* getAlphabet() override { return m_alphabet; }
    Widget* getLayoutWidget() override { return this; }

    void updateSubmitButton();
    void updateResetButton();
    void submit();
    void useHint(const std::string& commodityName);
    void changePane(const std::vector<std::string>& params);
    void goBack(const std::vector<std::string>& params);
    void buyHint(HintItem* row);
    // The slot a dragged picture lands in: the nearest whose frame it reaches; null for none.
    ElementSlot* findDropSlot();
    void dropIntoSlot(ElementSlot* slot);
    void clearSelection();
    void moveDragged(const ofPoint& point);

    ArtifactSubmit* getSubmitControl() const { return m_submitControl; }
    BaseElementImage* getDraggedPicture() const { return m_dragged; }
    BaseElementImage* getSelectedPicture() const { return m_selected; }
    const std::vector<ArtHintControl*>& getHintControls() const { return m_hints; }
    ArtHintControl* findHintControl(const std::string& name) const;
    PaneControllerWidget* getLeftPanes();

    // The artifact last shown, for a showing with no new "artifactID" message.
    static std::string& lastArtifactId();
    // The elements the alphabet offers, by name: all the opened ones, or fewer after a
    // fifty-fifty hint.
    static Game::ElementMap& artifactAlphabetList();

    // How far a dropped picture's centre may lie off a frame's edge: 0.35 of its smaller half side.
    static float dropReach(float width, float height);

protected:
    // Makes a free copy of the picture's element, hidden, on the drag layer as the dragged picture.
    void startDragCopy(const BaseElementImage* picture);
    void deleteDragged();
    void forgetSelection() { m_selected = nullptr; }
    void setSelected(BaseElementImage* picture) { m_selected = picture; }
    // The event names both forms hear.
    void listenCommonEvents();
    // The events both forms answer alike; true when handled.
    bool processCommonEvent(Event* event);
    virtual void onNeedBuyHint(HintItem* row);

private:
    void collectSlots();
    // As many slots as the artifact has elements take part, the others hide: a fixed row
    // would leave every artifact of another size impossible to assemble.
    void activateSlots();
    void loadArtifact();
    void setupAlphabet();
    void createHintControls();
    void destroyHintControls();

    Widget* m_dragLayer = nullptr;
    std::vector<ElementSlot*> m_allSlots;
    std::vector<ElementSlot*> m_slots; // those the shown artifact uses
    BaseElementImage* m_selected = nullptr;
    BaseElementImage* m_dragged = nullptr; // owned by the drag layer while it is its child
    Widget* m_submit = nullptr;
    Widget* m_reset = nullptr;
    Artifact* m_artifact = nullptr;
    AlphabetWidget* m_alphabet = nullptr;
    std::vector<ArtHintControl*> m_hints; // owned by this screen as children
    ArtifactSubmit* m_submitControl = nullptr;
    EffectorGroup m_effects;
};
