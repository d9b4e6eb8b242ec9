#include "artifacts/ArtifactsLayout.h"

#include "artifacts/ArtCompleteWidget.h"
#include "artifacts/ArtHintControl.h"
#include "artifacts/ArtifactMng.h"
#include "artifacts/ArtifactSubmit.h"
#include "artifacts/ElementHintControl.h"
#include "artifacts/FiftyFiftyHintControl.h"
#include "artifacts/GroupHintControl.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/events/MessageQueue.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsServices.h"
#include "goods/hints/HintItem.h"
#include "online/SocialShareHelper.h"
#include "play/alphabet/AlphabetWidget.h"
#include "play/alphabet/ElementNameSource.h"
#include "play/pictures/ElementImage.h"
#include "play/slots/ElementSlot.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZImage.h"
#include "screens/PaneControllerWidget.h"
#include "screens/ScreenServices.h"
#include "screens/ZMessageBox.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The alphabet of the screen lists the names of the shared list.
class ArtifactAlphabetSource final : public ElementNameSource {
public:
    std::set<std::string> getElementNames() override
    {
        std::set<std::string> names;
        for (const auto& [name, record] : ArtifactsLayout::artifactAlphabetList())
            names.insert(name);
        return names;
    }
    const Game::ElementInfo* findElement(const std::string& name) override
    {
        const Game::ElementMap& list = ArtifactsLayout::artifactAlphabetList();
        const auto found = list.find(name);
        return found != list.end() ? found->second : nullptr;
    }
};

ArtifactAlphabetSource& alphabetSource()
{
    static ArtifactAlphabetSource source;
    return source;
}

void postPlay(const char* name, void* sender)
{
    std::vector<std::string> play{"play"};
    dispatchNamedEvent(name, sender, &play);
}

const char* const kScreenEvents[] = {ElementSlot::kSlotEvent, ElementSlot::kDraggedEvent, ArtifactSubmit::kChangedEvent,
                                     "event_artifact_use_hint", "event_artifact_need_buy_hint"};

} // namespace

ArtifactsLayout::ArtifactsLayout() = default;

ArtifactsLayout::~ArtifactsLayout()
{
    unlistenAll();
}

std::string& ArtifactsLayout::lastArtifactId()
{
    static std::string id;
    return id;
}

Game::ElementMap& ArtifactsLayout::artifactAlphabetList()
{
    static Game::ElementMap list;
    return list;
}

float ArtifactsLayout::dropReach(float width, float height)
{
    const float half = std::min(width / 2.0f, height / 2.0f);
    return half + -0.65f * half;
}

void ArtifactsLayout::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Layout::loadFromXml(basePath, element);
    if (findChild(ArtCompleteWidget::kName, false) == nullptr)
        addOwnedChild(std::make_unique<ArtCompleteWidget>());
}

void ArtifactsLayout::onShow()
{
    Layout::onShow();
#if VY_DEBUG_CODES
    // Testers open every available artifact with the message "fill_saves".
    MessageQueue& messages = screenServices().messageQueue();
    if (messages.hasMessages(kFillSavesList)) {
        messages.clearMessages(kFillSavesList);
        if (ArtifactMng* artifacts = ArtifactMng::instance()) {
            for (const std::string& id : artifacts->getArtifactIds())
                if (Artifact* artifact = artifacts->find(id))
                    artifact->open(false);
            artifacts->save();
        }
    }
#endif
    if (m_allSlots.empty())
        collectSlots();
    m_submitControl = dynamic_cast<ArtifactSubmit*>(findChild("right", true));
    loadArtifact();
    activateSlots();
    createHintControls();
    m_dragLayer = findChild("drag", true);
    m_submit = findChild("submit", true);
    m_reset = findChild("reset_all", true);
    for (ElementSlot* slot : m_allSlots)
        slot->setElement(nullptr);
    updateSubmitButton();
    updateResetButton();
    listenCommonEvents();
    setupAlphabet();
    postPlay("EFF_ART_RIGHT_SHOW", this);
}

void ArtifactsLayout::onHide()
{
    unlistenAll();
    destroyHintControls();
    deleteDragged();
    m_selected = nullptr;
    if (auto* icon = dynamic_cast<ZImage*>(findChild("icon", true)))
        icon->clearTexture();
    Layout::onHide();
}

void ArtifactsLayout::update(const ZTime& dt)
{
    Layout::update(dt);
    m_effects.update(dt);
}

void ArtifactsLayout::listenCommonEvents()
{
    for (const char* name : kScreenEvents)
        listen(name);
}

void ArtifactsLayout::collectSlots()
{
    Widget* holder = findChild("slots", true);
    if (holder == nullptr)
        return;
    for (Widget* child : holder->getChildren())
        if (auto* slot = dynamic_cast<ElementSlot*>(child))
            m_allSlots.push_back(slot);
}

void ArtifactsLayout::activateSlots()
{
    const std::size_t wanted = m_artifact != nullptr ? m_artifact->getElements().size() : m_allSlots.size();
    m_slots.assign(m_allSlots.begin(),
                   m_allSlots.begin() + static_cast<std::ptrdiff_t>(std::min(wanted, m_allSlots.size())));
    for (std::size_t i = 0; i < m_allSlots.size(); ++i)
        m_allSlots[i]->setVisible(i < m_slots.size());
    if (m_artifact != nullptr && wanted > m_allSlots.size())
        ofLog(OF_WARNING, "Artifact \"%s\" needs %zu elements; the screen has %zu slots.", m_artifact->getId().c_str(),
              wanted, m_allSlots.size());
}

void ArtifactsLayout::loadArtifact()
{
    const std::string id = screenServices().messageQueue().takeMessage(kArtifactIdList);
    if (!id.empty())
        lastArtifactId() = id;
    ArtifactMng* artifacts = ArtifactMng::instance();
    m_artifact = artifacts != nullptr ? artifacts->find(lastArtifactId()) : nullptr;
    if (m_artifact == nullptr) {
        if (!lastArtifactId().empty())
            ofLog(OF_WARNING, "Artifacts screen: no artifact \"%s\" in the catalogue.", lastArtifactId().c_str());
        return;
    }
    if (auto* enigma = dynamic_cast<Label*>(findChild("enigma", true)))
        enigma->setText(true, m_artifact->getEnigma());
    if (auto* icon = dynamic_cast<ZImage*>(findChild("icon", true))) {
        if (ScalingImage* picture = m_artifact->image())
            icon->setTexture(picture);
        else
            icon->clearTexture();
    }
}

void ArtifactsLayout::createHintControls()
{
    destroyHintControls();
    std::vector<std::unique_ptr<ArtHintControl>> made;
    made.push_back(std::make_unique<FiftyFiftyHintControl>(this));
    made.push_back(std::make_unique<GroupHintControl>(this));
    made.push_back(std::make_unique<ElementHintControl>(this));
    for (auto& control : made) {
        control->onShow();
        m_hints.push_back(static_cast<ArtHintControl*>(addOwnedChild(std::move(control), 0)));
    }
}

void ArtifactsLayout::destroyHintControls()
{
    for (ArtHintControl* control : m_hints) {
        if (control->isHintActive()) {
            control->setHintActive(false);
            control->deactivate();
        }
        control->onHide();
        removeChild(control);
    }
    m_hints.clear();
}

ArtHintControl* ArtifactsLayout::findHintControl(const std::string& name) const
{
    for (ArtHintControl* control : m_hints)
        if (control->getName() == name)
            return control;
    return nullptr;
}

PaneControllerWidget* ArtifactsLayout::getLeftPanes()
{
    return dynamic_cast<PaneControllerWidget*>(findChild("left", true));
}

void ArtifactsLayout::setupAlphabet()
{
    PaneControllerWidget* left = getLeftPanes();
    Widget* pane = left != nullptr ? left->findPane("alphabet") : nullptr;
    m_alphabet = pane != nullptr ? dynamic_cast<AlphabetWidget*>(pane->findChild("search", true)) : nullptr;
    if (m_alphabet == nullptr)
        return;
    m_alphabet->setDelegate(this);
    m_alphabet->setElementSource(&alphabetSource());
    m_alphabet->rebuild();
}

void ArtifactsLayout::updateSubmitButton()
{
    if (m_submit == nullptr)
        return;
    const bool ready = m_artifact != nullptr && !m_artifact->isOpened() &&
                       std::none_of(m_slots.begin(), m_slots.end(), [](ElementSlot* s) { return s->isEmpty(); });
    const std::int32_t left = m_submitControl != nullptr ? m_submitControl->getAttempts() : ArtifactSubmit::kAttempts;
    Widget* disabled = m_submit->findChild("disabled");
    Widget* normal = m_submit->findChild("normal");
    Widget* buy = m_submit->findChild("buy");
    const bool canSubmit = left > 0 && ready;
    if (disabled != nullptr)
        disabled->setVisible(left != 0 && !canSubmit);
    if (normal != nullptr)
        normal->setVisible(left != 0 && canSubmit);
    if (buy != nullptr)
        buy->setVisible(left == 0);
}

void ArtifactsLayout::updateResetButton()
{
    if (m_reset == nullptr)
        return;
    const bool filled = std::any_of(m_slots.begin(), m_slots.end(), [](ElementSlot* slot) { return !slot->isEmpty(); });
    if (Widget* disabled = m_reset->findChild("disabled"))
        disabled->setVisible(!filled);
    if (Widget* normal = m_reset->findChild("normal"))
        normal->setVisible(filled);
}

void ArtifactsLayout::submit()
{
    if (m_artifact == nullptr)
        return;
    std::vector<std::string> names;
    for (ElementSlot* slot : m_slots)
        if (const auto* picture = dynamic_cast<const BaseElementImage*>(slot->getElementWidget()))
            names.push_back(picture->getElementName());
    // The button offers a submission only while an attempt is left; a command that comes
    // without one is refused here as well.
    if (m_submitControl != nullptr && m_submitControl->getAttempts() <= 0) {
        ofLog(OF_NOTICE, "Artifact \"%s\": no attempt left, submission refused.", m_artifact->getId().c_str());
        updateSubmitButton();
        return;
    }
    if (!m_artifact->matches(names)) {
        postPlay("EFF_SUBMIT_FAILED", this);
        if (m_submitControl != nullptr)
            m_submitControl->spendAttempt();
        dispatchNamedEvent(kAttemptEvent, m_artifact, &names);
    } else if (m_artifact->open(false)) {
        if (ArtifactMng* artifacts = ArtifactMng::instance())
            artifacts->save();
        dispatchNamedEvent(kCreationEvent, this, static_cast<BaseInfo*>(m_artifact));
        SocialShareHelper::instance().postCreatedArtifact(m_artifact->getId());
    }
    updateSubmitButton();
}

void ArtifactsLayout::useHint(const std::string& commodityName)
{
    if (commodityName.empty())
        return;
    Commodity* commodity = findGood(commodityName);
    if (commodity == nullptr || commodity->getAmount() == 0)
        return;
    ArtHintControl* control = findHintControl(commodityName);
    if (control == nullptr || control->isHintActive())
        return;
    control->setHintActive(true);
    control->activate();
    screenServices().playSound("hint");
    dispatchNamedEvent("event_hint_use", this, static_cast<ICommodity*>(commodity));
}

void ArtifactsLayout::changePane(const std::vector<std::string>& params)
{
    PaneControllerWidget* left = getLeftPanes();
    if (left == nullptr)
        return;
    std::string pane = params.empty() ? "hints" : params[0];
    if (pane == "hints" && left->getCurrentPane() == "hints")
        pane = "back";
    left->processCommand("change", {pane, params.size() > 1 ? params[1] : std::string()});
}

void ArtifactsLayout::goBack(const std::vector<std::string>& params)
{
    const std::string transition = params.size() > 1 ? params[1] : std::string();
    PaneControllerWidget* left = getLeftPanes();
    if (left == nullptr || left->getCurrentPane() == "alphabet")
        screenServices().changeLayout("back", transition);
    else
        left->processCommand("change", {"back", transition});
}

void ArtifactsLayout::buyHint(HintItem* row)
{
    if (row == nullptr)
        return;
    GoodsServices& services = GoodsServices::instance();
    const Commodity* mana = findGood("mana");
    const std::uint64_t amount = mana != nullptr ? mana->getAmount() : 0;
    const Config* config = services.config();
    const bool unlimited = config != nullptr && config->getBool("mana_unlimited_purchased");
    if (amount < row->getPrice() && !unlimited) {
        if (services.hasInAppSupport())
            services.openMessageBox(row, HintItem::kNoManaTag, row->getNoManaMessage(), "MESSAGEBOX_YES",
                                    "MESSAGEBOX_NO");
        else
            services.openMessageBox(row, HintItem::kNoStoreTag, "SHOP_NO_MANA", "MESSAGEBOX_CANCEL", "");
        return;
    }
    const Localization* localization = Localization::instance();
    const std::string format =
        localization != nullptr ? localization->getText(row->getBuyMessage()) : row->getBuyMessage();
    const std::string text = ofFormatStringChecked(format.c_str(), row->getQuantity());
    if (unlimited) {
        row->buyForMana();
        return;
    }
    if (ZMessageBox* box =
            services.openMessageBox(row, HintItem::kBuyOfferTag, text, "MESSAGEBOX_YES", "MESSAGEBOX_NO"))
        box->setPrice(ofFormatString("%lu", row->getPrice()));
}

void ArtifactsLayout::onNeedBuyHint(HintItem* row)
{
    buyHint(row);
}

bool ArtifactsLayout::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    if (command == "slot_clear") {
        for (ElementSlot* slot : m_slots)
            slot->setElement(nullptr);
        return true;
    }
    if (command == "submit") {
        submit();
        return true;
    }
    if (command == "dlg_hide") {
        if (params.empty() || params[0] != "complete")
            return false;
        if (m_artifact != nullptr)
            screenServices().messageQueue().addMessage(kOpenedList, m_artifact->getId());
        screenServices().changeLayout("back", "");
        return true;
    }
    if (command == "hint") {
        if (params.empty())
            return false;
        useHint(params[0]);
        return true;
    }
    if (command == "change_pane") {
        changePane(params);
        return true;
    }
    if (command == "back") {
        goBack(params);
        return true;
    }
    if (command == "share") {
        if (m_artifact != nullptr && !params.empty())
            m_artifact->share(params[0], {});
        return true;
    }
    return Layout::processCommand(command, params);
}

bool ArtifactsLayout::processCommonEvent(Event* event)
{
    if (event->name == ElementSlot::kDraggedEvent) {
        auto* slot = static_cast<ElementSlot*>(event->sender);
        const auto* picture = dynamic_cast<const BaseElementImage*>(event->paramAs<Widget>());
        if (slot != nullptr && picture != nullptr) {
            startDragCopy(picture);
            slot->setElement(nullptr);
        }
        return true;
    }
    if (event->name == ArtifactSubmit::kChangedEvent) {
        updateSubmitButton();
        return true;
    }
    if (event->name == "event_artifact_use_hint") {
        if (const std::string* good = event->paramAs<std::string>())
            useHint(*good);
        return true;
    }
    if (event->name == "event_artifact_need_buy_hint") {
        onNeedBuyHint(dynamic_cast<HintItem*>(event->paramAs<Widget>()));
        return true;
    }
    return false;
}

void ArtifactsLayout::startDragCopy(const BaseElementImage* picture)
{
    deleteDragged();
    if (m_dragLayer == nullptr || picture == nullptr)
        return;
    auto copy = picture->getElement() != nullptr
                    ? std::make_unique<ElementImage>(picture->getElement(), picture->getElementName())
                    : std::make_unique<ElementImage>(picture->getElementName(), picture->getElementName());
    copy->setVisible(false);
    copy->onShow();
    m_dragged = static_cast<BaseElementImage*>(m_dragLayer->addOwnedChild(std::move(copy), 0));
}

void ArtifactsLayout::deleteDragged()
{
    if (m_dragged == nullptr)
        return;
    BaseElementImage* dragged = m_dragged;
    m_dragged = nullptr;
    if (Widget* parent = dragged->getParent())
        parent->removeChild(dragged);
    else
        delete dragged;
}

bool ArtifactsLayout::touchDown(const ofPoint& point)
{
    const bool taken = Layout::touchDown(point);
    if (m_dragged == nullptr)
        return taken;
    moveDragged(point);
    m_dragged->setVisible(true);
    return false;
}

void ArtifactsLayout::touchMoved(const ofPoint& point)
{
    if (m_dragged != nullptr) {
        m_dragged->setVisible(true);
        moveDragged(point);
    }
    Layout::touchMoved(point);
}

void ArtifactsLayout::touchUp(const ofPoint& point)
{
    if (m_dragged == nullptr) {
        Layout::touchUp(point);
        return;
    }
    moveDragged(point);
    if (ElementSlot* slot = findDropSlot())
        dropIntoSlot(slot);
    else
        deleteDragged();
    if (m_selected != nullptr) {
        m_selected->setVisible(true);
        m_selected = nullptr;
    }
    // The release stayed with the screen: whatever captured the touch returns to rest.
    Layout::touchCancelled(point);
}

void ArtifactsLayout::moveDragged(const ofPoint& point)
{
    if (m_dragLayer == nullptr || m_dragged == nullptr)
        return;
    const ofPoint local = convertPointTo(point, m_dragLayer);
    const ofRectangle& rect = m_dragged->getRect();
    m_dragged->setPosition(local.x - rect.width / 2.0f, local.y - rect.height / 2.0f);
}

ElementSlot* ArtifactsLayout::findDropSlot()
{
    if (m_dragged == nullptr)
        return nullptr;
    const ofRectangle& bounds = m_dragged->getBounds();
    const float reach = dropReach(bounds.width, bounds.height);
    ElementSlot* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (ElementSlot* slot : m_slots) {
        Widget* frame = slot->getFrame();
        if (frame == nullptr)
            continue;
        const ofPoint centre =
            m_dragged->convertPointTo(ofPoint(bounds.x + bounds.width / 2.0f, bounds.y + bounds.height / 2.0f), frame);
        const ofRectangle& target = frame->getBounds();
        const float dx = centre.x - (target.x + target.width / 2.0f);
        const float dy = centre.y - (target.y + target.height / 2.0f);
        const float distance = std::sqrt(dx * dx + dy * dy);
        if (distance > reach + std::min(target.width / 2.0f, target.height / 2.0f))
            continue;
        // Strictly nearer only: on a tie the earlier slot stays.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = slot;
        }
    }
    return best;
}

void ArtifactsLayout::dropIntoSlot(ElementSlot* slot)
{
    if (m_dragged == nullptr || slot == nullptr)
        return;
    BaseElementImage* picture = m_dragged;
    m_dragged = nullptr;
    if (Widget* parent = picture->getParent()) {
        picture->setOwnedByParent(false);
        parent->removeChild(picture);
    }
    picture->setVisible(true);
    slot->setElement(picture);
    picture->setPosition(0.0f, 0.0f);
    dispatchNamedEvent(kHintHideEvent, this);
    screenServices().playSound("element_click");
}

void ArtifactsLayout::clearSelection()
{
    m_effects.removeNamed("selection");
    if (m_selected != nullptr)
        m_selected->setRotation(Angle());
    m_selected = nullptr;
}
