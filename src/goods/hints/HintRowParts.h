#pragma once

#include "render/widgets/Widget.h"

#include <cstdint>
#include <string>

class Commodity;
class Label;
class ZButtonDelegate;

// What the hint rows of the dialog and of the artifact screens share.
namespace hintrow {

// Sets a plain text when it differs from the one shown.
void setPlain(Label* label, const std::string& text);
// Seconds from the frame's time to the due second (negative once it has passed).
std::int64_t secondsUntil(std::uint64_t due);
// The filled share of a recharge bar with left seconds of period to go (period 0 counts as 1).
double rechargeProgress(std::int64_t left, std::uint64_t period);
// The row's video offer panel ("hint_for_ad_" + the row's name): its "ad_button" gets the
// delegate; the panel shows when a video is offered, the use buttons when it is not.
void placeAdPanel(Widget* row, ZButtonDelegate* delegate, Widget* use, Widget* usedUp, bool offered);
// The whole number a widget name starts with; 0 when it starts otherwise.
int leadingNumber(const std::string& name);
// The shop's scroll request for the entry of hint n: compact JSON, scrollID then itemID.
std::string scrollToHintMessage(int n);

} // namespace hintrow
