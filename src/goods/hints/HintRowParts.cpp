/*
 * Small helpers without state of their own, which place the video offer, set texts and work out
 * the numbers for the hint rows.
 */
#include "goods/hints/HintRowParts.h"

#include "goods/Commodity.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsServices.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace hintrow {

void placeAdPanel(Widget* row, ZButtonDelegate* delegate, Widget* use, Widget* usedUp, bool offered)
{
    Widget* panel = row->findChild("hint_for_ad_" + row->getName(), true);
    // A row without a panel keeps its use buttons as they are, even if a video is offered.
    if (panel == nullptr)
        return;
    if (auto* adButton = childAs<ZButton>(panel, "ad_button"))
        adButton->setDelegate(delegate);
    for (Widget* button : {use, usedUp}) {
        if (button != nullptr) {
            button->setVisible(!offered);
            button->setConditionVisible(!offered);
        }
    }
    panel->setVisible(offered);
    panel->setConditionVisible(offered);
}

void setPlain(Label* label, const std::string& text)
{
    // A label that still shows a text key is set even if the strings match, since the key has to
    // give way to plain text.
    if (label != nullptr && (label->isTextKey() || label->getText() != text))
        label->setText(false, text);
}

std::int64_t secondsUntil(std::uint64_t due)
{
    const std::int64_t now = GoodsServices::instance().now();
    // The cap keeps a huge due time from turning negative in the signed type and leaves room for
    // the subtraction.
    const auto dueSigned = static_cast<std::int64_t>(std::min<std::uint64_t>(due, INT64_MAX / 2));
    return dueSigned - now;
}

double rechargeProgress(std::int64_t left, std::uint64_t period)
{
    const auto whole = static_cast<double>(period == 0 ? 1 : period);
    // A countdown of -5 counts as 0 and gives a full bar; 400 seconds left of a period of 300
    // gives an empty one.
    const double remaining = std::clamp(static_cast<double>(left), 0.0, whole);
    return 1.0 - remaining / whole;
}

// "3" gives 3 and "2_row" gives 2, but "hint3" gives 0, which callers take as no number.
int leadingNumber(const std::string& name)
{
    // strtol saturates where atoi would overflow.
    const long value = std::strtol(name.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

std::string scrollToHintMessage(int n)
{
    return "{\"scrollID\":\"scroll_field\",\"itemID\":\"hint" + std::to_string(n) + "\"}";
}

} // namespace hintrow
