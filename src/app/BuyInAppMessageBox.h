#pragma once

#include "core/device/DialogDelegate.h"

#include <string>
#include <utility>
#include <vector>

class Application;
class Widget;
class ZImage;

// The delegate of the question whether to buy one product: when its box shows it fills in
// the store's price ("priceStr") and the first good of the offer's bonus pack ("inapp" with
// "remain", "desc" and "icon"); the answer yes sends "buy_energy" for the product. The box
// is a pooled one, so what was made visible is hidden again when it closes. The
// application keeps it until its box has gone.
class BuyInAppMessageBox : public DialogDelegate {
public:
    BuyInAppMessageBox(Application& application, std::string productId)
        : m_application(application), m_productId(std::move(productId))
    {
    }

    void dialogShown(Dialog* dialog, unsigned tag) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;
    const std::string& getProductId() const { return m_productId; }

private:
    void show(Widget* widget, bool visible);

    Application& m_application;
    std::string m_productId;
    // The widgets whose visibility this box changed, with the visibility they had.
    std::vector<std::pair<Widget*, bool>> m_changed;
    // The picture given the good's icon, with its own path.
    std::pair<ZImage*, std::string> m_icon;
};
