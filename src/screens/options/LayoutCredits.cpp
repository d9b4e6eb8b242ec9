/*
 * Runs the credits as a loop of slides that this screen owns and the stage widget only shows. The
 * slides are read once and kept for later shows, while each show starts again at the first one.
 * update() watches the current slide and moves on when it reports that it is finished, whether by
 * time or by tap. m_hasCurrent and m_current together say which slide is on the stage, and
 * getCurrentSlide() is the one place that reads them as a pair.
 */
#include "screens/options/LayoutCredits.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"
#include "screens/options/CreditsReaction.h"
#include "screens/options/CreditsReader.h"
#include "screens/options/CreditsStage.h"
#include "screens/options/OptionsServices.h"

namespace {

constexpr char kAtlasFile[] = "elements/elements.xml";

} // namespace

LayoutCredits::LayoutCredits() : m_infoText(buildInfoText())
{
}

LayoutCredits::~LayoutCredits()
{
    // The slides belong to the screen, not to the stage that shows one of them.
    if (Credits::Base* slide = getCurrentSlide())
        slide->removeFromParent();
}

std::string LayoutCredits::buildInfoText()
{
    Device* device = Device::instance();
    // The same five separators as in the full text, with all six fields empty.
    if (device == nullptr)
        return "/////";
    return device->getVersion() + "/" + device->getRevision() + "/" + device->getShortGameID() + "/" +
           device->getPlatform() + "/" + device->getStore() + "/" + device->getUDID();
}

Credits::Base* LayoutCredits::getCurrentSlide() const
{
    // Null before the first show, after a hide and when no slides were read, so callers must test
    // it.
    return m_hasCurrent && m_current < m_items.size() ? m_items[m_current].get() : nullptr;
}

void LayoutCredits::loadElements()
{
    Application* application = Application::instance();
    // The element list stays empty here, so the next onShow tries again.
    if (application == nullptr)
        return;
    (void)::loadElements(m_creditElements, application->aspectPath(kElementsFile));
    OptionsServices& services = OptionsServices::instance();
    services.loadElementAtlas(application->imageSetPath(kAtlasFile, 0));
    const ElementList::Elements& elements = m_creditElements.getElements();
    if (!elements.empty())
        services.findElementPicture(elements.begin()->first);
}

void LayoutCredits::readCredits()
{
    Application* application = Application::instance();
    Device* device = Device::instance();
    if (application == nullptr || device == nullptr)
        return;
    const std::string path = application->resourcePath(kCreditsFile);
    std::string text;
    if (!device->readResourceFile(path, text)) {
        ofLog(OF_ERROR, "Credits %s cannot be read; no credits are shown.", path.c_str());
        return;
    }
    std::vector<std::unique_ptr<Credits::Base>> items;
    for (CreditRecord& credit : ::readCredits(text, path)) {
        // Each credit gives a pair, the reaction at an even index and its page at the next odd
        // one: three credits make slides 0 to 5.
        items.push_back(std::make_unique<Credits::Reaction>(credit.first, credit.second));
        items.push_back(std::make_unique<Credits::Stage>(credit.xml, credit.title, std::move(credit.names)));
    }
    // Replaced only after a successful read; the early returns above leave the list as it was.
    m_items = std::move(items);
}

void LayoutCredits::showSlide(Credits::Base* slide)
{
    // The slide joins the stage before its onShow, because a Reaction looks for "field" in its
    // parent and a Stage without a parent does not set itself up.
    m_stage->addChild(slide, 0);
    const ofRectangle& bounds = m_stage->getBounds();
    slide->setRect(ofRectangle(0.0f, 0.0f, bounds.width, bounds.height));
    slide->onShow();
}

void LayoutCredits::onShow()
{
    Layout::onShow();
    if (m_creditElements.getElements().empty())
        loadElements();
    m_stage = findChild("stage");
    if (m_items.empty())
        readCredits();
    // Cleared first, so that a missing stage or an empty list leaves no current slide for update()
    // to use.
    m_hasCurrent = false;
    if (!m_items.empty() && m_stage != nullptr) {
        m_current = 0;
        m_hasCurrent = true;
        showSlide(m_items.front().get());
    }
    if (auto* feedback = dynamic_cast<ZButton*>(findChild("feedback_please", true)))
        feedback->setDelegate(this);
    if (auto* label = dynamic_cast<Label*>(findChild("product_id", true)))
        label->setText(false, m_infoText);
    if (Widget* banners = findChild("game_banners")) {
        Application* application = Application::instance();
        const Config* config = application != nullptr ? application->getConfig() : nullptr;
        // Without a configuration the banners stay hidden.
        banners->setVisible(config != nullptr && config->getBool(cfg::kSocialNetShowVimbleUniverse));
    }
}

void LayoutCredits::update(const ZTime& dt)
{
    Layout::update(dt);
    Credits::Base* old = getCurrentSlide();
    if (old == nullptr || m_stage == nullptr || !old->isFinished())
        return;
    old->removeFromParent();
    // Wraps round to the start: with six slides, 5 is followed by 0.
    m_current = (m_current + 1) % m_items.size();
    Credits::Base* next = m_items[m_current].get();
    showSlide(next);
    // With a single slide, next and old would be the same object, and hiding it would undo the
    // show just made.
    if (next != old)
        old->onHide();
    next->onActivate();
    // The new slide gets this frame's time at once, since Layout::update has already run.
    next->update(dt);
}

void LayoutCredits::onHide()
{
    // Must run before m_hasCurrent is cleared, as getCurrentSlide() returns null from then on.
    if (Credits::Base* slide = getCurrentSlide()) {
        slide->onHide();
        slide->removeFromParent();
    }
    m_hasCurrent = false;
    Layout::onHide();
}

void LayoutCredits::onButtonClicked(ZButton* button)
{
    if (button == nullptr || button->getName() != "feedback_please")
        return;
    OptionsServices::instance().openSupportPage();
}
