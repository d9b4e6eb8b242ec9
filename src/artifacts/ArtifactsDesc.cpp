#include "artifacts/ArtifactsDesc.h"

#include "artifacts/ArtifactMng.h"
#include "core/app/Application.h"
#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/events/MessageQueue.h"
#include "core/localization/Localization.h"
#include "play/pictures/ElementImage.h"
#include "play/slots/ElementSlot.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZImage.h"
#include "screens/ScreenServices.h"

namespace {

const std::string kScreenName = "ArtifactsDesc";

bool kidsSafe()
{
    const Config* config = Application::currentConfig();
    return config != nullptr && config->getBool(cfg::kOptionsKidsSafe);
}

} // namespace

void ArtifactsDesc::collectSlots()
{
    Widget* slots = findChild("slots", true);
    if (slots == nullptr)
        return;
    for (Widget* child : slots->getChildren()) {
        if (auto* slot = dynamic_cast<ElementSlot*>(child))
            m_slots.push_back(slot);
    }
}

void ArtifactsDesc::onShow()
{
    Layout::onShow();
    Device* device = Device::instance();
    setShown(findChild("twitter_button", true), device != nullptr && device->hasTwitterSupport());
    setShown(findChild("googleplus_button", true), device != nullptr && device->hasGooglePlusSupport());
    setShown(findChild("winshare_button", true), device != nullptr && device->hasShareButton());
    if (m_slots.empty())
        collectSlots();
    const std::string id = screenServices().messageQueue().takeMessage(ArtifactMng::kArtifactIdKey);
    if (!id.empty()) {
        const ArtifactMng* manager = ArtifactMng::instance();
        m_artifact = manager != nullptr ? manager->find(id) : nullptr;
    }
    // An artifact with no link in the player's language has nothing to read.
    const Localization* localization = Localization::instance();
    setShown(findChild("wiki", true), !kidsSafe() && m_artifact != nullptr && localization != nullptr &&
                                          !localization->getLink(m_artifact->getId()).empty());
    if (m_artifact == nullptr)
        return;
    if (auto* desc = childAs<Label>(this, "desc"))
        desc->setText(true, m_artifact->getDesc());
    if (auto* icon = childAs<ZImage>(this, "icon"))
        icon->setTexture(m_artifact->image());
    dispatchNamedEvent<BaseInfo>("set_art_desc_header", this, m_artifact);
    const std::vector<std::string>& elements = m_artifact->getElements();
    for (std::size_t i = 0; i < elements.size() && i < m_slots.size(); ++i)
        m_slots[i]->setElement(new ElementImage(elements[i], elements[i]));
    if (Widget* share = findChild("share_widget", true))
        share->arrangeChildren();
}

void ArtifactsDesc::onHide()
{
    if (auto* icon = childAs<ZImage>(this, "icon"))
        icon->setTexture(nullptr);
    Layout::onHide();
}

bool ArtifactsDesc::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    if (command == "back") {
        // As a pane the menu closes it and shows its hidden half again; as a screen of its
        // own it goes back.
        if (screenServices().currentLayoutName() == kScreenName)
            screenServices().changeLayout("back", "");
        else
            (void)CommandHandlerRegistry::instance().dispatch(CommandBinding("back", {}, "cur_layout"));
        return true;
    }
    if (command == "share") {
        if (m_artifact != nullptr && !params.empty()) {
            std::vector<std::string> list = params;
            list.push_back(m_artifact->getId());
            dispatchNamedEvent("e_art_show_share_dlg", this, &list);
        }
        return true;
    }
    if (command == "wiki") {
        if (m_artifact != nullptr) {
            if (Application* application = Application::instance())
                application->openWikiLink(m_artifact->getId());
        }
        return true;
    }
    return false;
}
