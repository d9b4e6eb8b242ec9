/*
 * Draws one banner from the manager's copy of an entry and draws it again whenever the manager
 * reports a stored picture. It registers as a listener between onShow() and onHide(), and the
 * destructor unregisters it if it is destroyed while shown. Every refresh fetches the entry anew,
 * because the picture paths in the copy depend on which cache files exist at that moment.
 */
#include "universe/UniverseGameWidget.h"

#include "render/widgets/ZButton.h"
#include "universe/UniverseBanner.h"
#include "universe/UniverseManager.h"

#include <cstdio>

namespace {

constexpr int kMaxPlatformIcons = 11;

} // namespace

UniverseGameWidget::~UniverseGameWidget()
{
    // Never left behind as a listener of the manager.
    if (m_listening && UniverseManager::current() != nullptr)
        UniverseManager::current()->removeListener(this);
}

void UniverseGameWidget::onShow()
{
    Widget::onShow();
    // The first drawing uses what is already cached; pictures that land later arrive through
    // onImageLoaded().
    refresh();
    if (UniverseManager* manager = UniverseManager::current()) {
        manager->addListener(this);
        m_listening = true;
    }
}

void UniverseGameWidget::onHide()
{
    if (UniverseManager* manager = UniverseManager::current())
        manager->removeListener(this);
    m_listening = false;
    Widget::onHide();
    m_images.releaseAll();
}

void UniverseGameWidget::refresh()
{
    UniverseManager* manager = UniverseManager::current();
    const UniverseBanner entry = manager != nullptr ? manager->getBanner(getName()) : UniverseBanner();
    // Only an entry marked invalid hides the widget. An unknown name comes back as a blank entry
    // that still counts as valid.
    if (!entry.valid) {
        setVisible(false);
        return;
    }
    setVisible(true);
    m_images.beginRefill();
    fill(entry);
    m_images.endRefill();
}

void UniverseGameWidget::fill(const UniverseBanner& entry)
{
    m_images.setImage(this, "baner_img", entry.banner_uri);
    // Slots are filled downwards: the first plain or main button goes to "but2", the next to
    // "but1", the third to "but0".
    int n = 2;
    int platforms = 0;
    char name[32];
    for (const UniverseButton& button : entry.buttons) {
        if (button.type == 0 || button.type == 2) {
            std::snprintf(name, sizeof name, "but%d", n);
            if (auto* target = dynamic_cast<ZButton*>(findChild(name, true))) {
                target->setCommands("url", button.click_uri, "");
                target->addCommand("send_univers_banner_stat", button.id, "");
            }
            std::snprintf(name, sizeof name, "but%d_img", n);
            m_images.setImage(this, name, button.img_uri);
            --n;
        } else if (!button.img_uri.uri.empty()) {
            ++platforms;
        }
    }
    Widget* row = findChild("platforms", true);
    if (platforms == 0 || row == nullptr)
        return;
    // Icons are numbered from 0, so the cap of 11 makes "pl10" the last one. Buttons without a
    // picture are passed over and leave no gap.
    int j = 0;
    for (const UniverseButton& button : entry.buttons) {
        if (button.type != 1 || button.img_uri.uri.empty())
            continue;
        if (j >= kMaxPlatformIcons)
            break;
        std::snprintf(name, sizeof name, "pl%d", j++);
        m_images.setImage(row, name, button.img_uri);
    }
}
