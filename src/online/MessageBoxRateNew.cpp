#include "online/MessageBoxRateNew.h"

#include "core/app/Application.h"
#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "goods/GoodsServices.h"
#include "render/widgets/ZButton.h"
#include "screens/options/OptionsServices.h"

#include <memory>

namespace {

constexpr int kStars = 5;
constexpr int kComplainUpTo = 3;

void showWidget(Widget* parent, const char* name, bool visible)
{
    if (Widget* widget = parent != nullptr ? parent->findChild(name, true) : nullptr)
        widget->setVisible(visible);
}

} // namespace

MessageBoxRateNew::MessageBoxRateNew(const std::string& templatePath) : ZMessageBox(templatePath)
{
}

MessageBoxRateNew::~MessageBoxRateNew()
{
    if (m_complaintBox == nullptr)
        return;
    // The application frees the complaint box once the queue lets it go; it only stops
    // reporting here.
    GoodsServices::instance().forgetDialogDelegate(this);
    if (m_complaintBox->getDialogManager() != nullptr)
        m_complaintBox->dismiss();
}

void MessageBoxRateNew::onShow()
{
    // The platform's prompt stands in for this box: it loads nothing, and the queue, finding
    // no template read, takes it as dismissed at once.
    Device* device = Device::instance();
    if (device != nullptr && device->requestStoreReview())
        return;
    m_rating = 0;
    m_done = false;
    ZMessageBox::onShow();
    refreshStars();
    setButtonDelegate(this, true);
}

void MessageBoxRateNew::refreshStars()
{
    for (int i = 1; i <= kStars; ++i) {
        Widget* star = findChild("star" + std::to_string(i), true);
        showWidget(star, "star_full", m_rating >= i);
        showWidget(star, "star_empty", m_rating < i);
    }
    showWidget(this, "gray", m_rating == 0);
    showWidget(this, "red", m_rating > 0);
}

void MessageBoxRateNew::onButtonClicked(ZButton* button)
{
    if (button == nullptr)
        return;
    const std::string& name = button->getName();
    // Once this box has answered it takes only the complaint box's button: a second click
    // in the same frame would answer twice.
    if ((m_done || isClosing()) && !inComplaintBox(button))
        return;
    if (name.size() == 5 && name.starts_with("star") && name[4] >= '1' && name[4] <= '0' + kStars) {
        m_rating = name[4] - '0';
    } else if (name == "rate" || name == "like") {
        if (m_rating == 0) {
            CommandHandlerRegistry::instance().dispatch(CommandBinding("play", {""}, "blink"));
        } else if (m_rating <= kComplainUpTo) {
            openComplaintBox();
            m_done = true;
            dismiss();
        } else {
            CommandHandlerRegistry::instance().dispatch(CommandBinding("rate_game", {""}, ""));
            m_done = true;
            dismiss();
        }
    } else if (name == "dislike") {
        openComplaintBox();
        m_done = true;
        dismiss();
        switchOfferOff();
    } else if (name == "close") {
        m_done = true;
        close();
        switchOfferOff();
    } else if (name == "complain") {
        openSupportPage();
        if (m_complaintBox != nullptr)
            m_complaintBox->dismiss();
    }
    refreshStars();
}

bool MessageBoxRateNew::inComplaintBox(const Widget* widget) const
{
    for (; widget != nullptr && m_complaintBox != nullptr; widget = widget->getParent())
        if (widget == m_complaintBox)
            return true;
    return false;
}

void MessageBoxRateNew::openComplaintBox()
{
    if (m_complaintBox != nullptr) {
        // The replaced box still closes through the queue, which frees it once it has gone;
        // it opens no support page of its own.
        GoodsServices::instance().forgetDialogDelegate(this);
        m_complaintBox->dismiss();
    }
    auto box = std::make_unique<ZMessageBox>(kComplaintTemplate);
    m_complaintBox = box.get();
    m_supportOpened = false;
    GoodsServices::instance().queueMessageBox(std::move(box), this);
}

void MessageBoxRateNew::dialogShown(Dialog* dialog, unsigned)
{
    if (dialog == nullptr)
        return;
    if (auto* complain = dynamic_cast<ZButton*>(dialog->findChild("complain", true)))
        complain->acceptButtonDelegate(this);
}

void MessageBoxRateNew::dialogClosed(Dialog* dialog, unsigned)
{
    auto* box = dynamic_cast<ZMessageBox*>(dialog);
    if (box == nullptr)
        return;
    if (box->getResult() != ZMessageBox::kClose)
        openSupportPage();
    if (box == m_complaintBox)
        m_complaintBox = nullptr;
}

void MessageBoxRateNew::openSupportPage()
{
    // One page per complaint: its "complain" button and its closing are one request.
    if (m_complaintBox != nullptr && m_supportOpened)
        return;
    m_supportOpened = true;
    OptionsServices::instance().openSupportPage();
}

void MessageBoxRateNew::switchOfferOff()
{
    if (Config* config = Application::currentConfig())
        config->setUInt(kShouldSuggest, 0);
}
