/*
 * Remembers the name key of the last record announced and writes its translation into a label. The
 * key is kept apart from the label, so an event heard while hidden still takes effect when
 * onShow() calls refresh().
 */
#include "progress/statusbar/StatusBarArtDescHeader.h"

#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "progress/BaseInfo.h"
#include "progress/ProgressText.h"
#include "render/widgets/Label.h"

namespace {

constexpr char kSetArtDescHeader[] = "set_art_desc_header";

} // namespace

StatusBarArtDescHeader::StatusBarArtDescHeader()
{
    listen(kSetArtDescHeader);
}

StatusBarArtDescHeader::~StatusBarArtDescHeader()
{
    unlistenAll();
}

void StatusBarArtDescHeader::onShow()
{
    Widget::onShow();
    refresh();
}

bool StatusBarArtDescHeader::processEvent(Event* event)
{
    if (event == nullptr || event->name != kSetArtDescHeader)
        return false;
    // A parameter of another type leaves the previous name in place.
    if (const auto* record = event->paramAs<BaseInfo>()) {
        m_nameKey = record->getName();
        refresh();
    }
    return false;
}

void StatusBarArtDescHeader::refresh()
{
    auto* text = dynamic_cast<Label*>(findChild("text", true));
    if (text == nullptr)
        return;
    text->setText(false, ofFormatStringChecked(Localization::translate(getString("alias", "")).c_str(),
                                               Localization::translate(m_nameKey)));
    // Until a record with a name arrives, the label stays hidden.
    text->setVisible(!m_nameKey.empty());
}
