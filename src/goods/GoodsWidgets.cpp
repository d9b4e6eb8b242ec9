/*
 * Fills reward widgets from goods and bonus packs. BonusPackWidget chooses between a "small" view
 * for one item and a "big" one for more, then shows a text, a mana amount or single goods in it;
 * the goods go to nested CommodityWidgets, which load the icon. Children are found by name and
 * missing ones are skipped, so a layout may leave parts out. Packs are read only during the call,
 * but a CommodityWidget keeps the raw pointer to its good until it hides.
 */
#include "goods/GoodsWidgets.h"

#include "goods/BonusPack.h"
#include "goods/Commodity.h"
#include "goods/CommodityManager.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZImage.h"

#include <string>

namespace {

void hideDirect(Widget* root, const std::string& name)
{
    if (Widget* child = root != nullptr ? root->findChild(name, false) : nullptr)
        child->setVisible(false);
}

void setVisible(Widget* widget, bool visible)
{
    if (widget != nullptr)
        widget->setVisible(visible);
}

void showItem(Widget* root, const std::string& name, const BonusPack::Item& item)
{
    if (auto* widget = childAs<CommodityWidget>(root, name))
        widget->setCommodity(item.commodity, item.amount);
}

void showText(Widget* root, const std::string& name, const std::string& text)
{
    if (auto* label = childAs<Label>(root, name)) {
        label->setText(false, text);
        label->setVisible(true);
    }
}

} // namespace

void CommodityWidget::setCommodity(Commodity* good, std::int64_t amount)
{
    m_good = good;
    m_amount = amount;
    // With no good the old icon and number stay as they are; only the stored values change.
    if (good == nullptr)
        return;
    if (auto* image = childAs<ZImage>(this, "img")) {
        // Loaded at once; the image holds its reference until the widget hides.
        image->setImagePath(good->getInfo().getIcon());
        image->onLoadResources(false);
    }
    const std::string& name = good->getName();
    const bool light = name == "light1" || name == "light2" || name == "light3";
    if (auto* label = childAs<Label>(this, "amount", !light))
        label->setText(false, std::to_string(amount));
}

void CommodityWidget::onHide()
{
    if (m_good == nullptr)
        return;
    if (auto* image = childAs<ZImage>(this, "img"))
        image->onUnloadResources();
    // The good is forgotten along with its icon, so setCommodity must be called again before the
    // next showing. A second onHide finds null and does not unload twice.
    m_good = nullptr;
}

void BonusPackWidget::showMana(std::int64_t amount, Widget* target)
{
    Widget* mana = target != nullptr ? target->findChild("mana", true) : nullptr;
    // The "mana" child may be a goods tile or a plain label; a label gets a plus sign, so 250
    // reads +250.
    if (auto* good = dynamic_cast<CommodityWidget*>(mana)) {
        CommodityManager* manager = CommodityManager::instance();
        good->setCommodity(manager != nullptr ? manager->getCommodity("mana") : nullptr, amount);
    } else if (auto* label = dynamic_cast<Label*>(mana)) {
        label->setText(false, "+" + std::to_string(amount));
    }
}

void BonusPackWidget::showDoubleMana(int amount, bool visible)
{
    setVisible(visible);
    ::setVisible(findChild("small", true), false);
    ::setVisible(findChild("big", true), false);
    ::setVisible(findChild("x2box", true), true);
    // The amount is printed as given; nothing is doubled here.
    if (auto* label = childAs<Label>(this, "x2mana"))
        label->setText(false, "+" + std::to_string(amount));
}

void BonusPackWidget::setBonusPack(const BonusPack* pack, bool hideWhenEmpty)
{
    Widget* small = findChild("small", true);
    Widget* big = findChild("big", true);
    if (pack == nullptr || pack->items.empty()) {
        if (hideWhenEmpty) {
            setVisible(false);
            return;
        }
        // Keeps an empty small frame on screen: both contents are hidden, the frame itself is
        // shown.
        if (small != nullptr) {
            hideDirect(small, "mana");
            hideDirect(small, "bonus");
            small->setVisible(true);
        }
        ::setVisible(big, false);
        return;
    }
    setVisible(true);
    ::setVisible(small, false);
    ::setVisible(big, false);
    const std::int64_t mana = pack->getAmount("mana");
    if (pack->items.size() == 1) {
        ::setVisible(small, true);
        Widget* view = small != nullptr ? small : this;
        // Order of choice: the pack's own text, then a positive mana amount, then -1 shown as a
        // question mark, then the item itself.
        if (!pack->text.empty()) {
            hideDirect(view, "bonus");
            showText(view, "mana", pack->text);
        } else if (mana > 0) {
            hideDirect(view, "bonus");
            showMana(mana, view);
        } else if (mana == -1) {
            hideDirect(view, "bonus");
            showText(view, "mana", "?");
        } else {
            hideDirect(view, "mana");
            showItem(view, "bonus", pack->items[0]);
        }
        return;
    }
    ::setVisible(big, true);
    Widget* view = big != nullptr ? big : this;
    if (!pack->text.empty()) {
        hideDirect(view, "bonus");
        showText(view, "mana", pack->text);
    } else if (mana < 1) {
        hideDirect(view, "mana");
        showItem(view, "bonus1", pack->items[0]);
        showItem(view, "bonus2", pack->items[1]);
    } else {
        // Mana takes the first place, so a pack with mana must list it first: mana 100 and hint1 2
        // gives the mana amount and hint1 in "bonus2". Items after the second are not shown.
        hideDirect(view, "bonus1");
        showMana(mana, view);
        showItem(view, "bonus2", pack->items[1]);
    }
}

void BonusPackWidget::setDailyPack(const BonusPack* pack)
{
    if (pack == nullptr)
        return;
    setVisible(true);
    ::setVisible(findChild("daily", true), true);
    const char* names[] = {"c1", "c2", "c3"};
    // Tiles beyond the pack's items are left untouched, and items after the third are ignored.
    for (std::size_t i = 0; i < 3 && i < pack->items.size(); ++i) {
        if (auto* widget = childAs<CommodityWidget>(this, names[i])) {
            widget->setVisible(true);
            widget->setCommodity(pack->items[i].commodity, pack->items[i].amount);
        }
    }
}
