/*
 * Turns the three element counts of a game progress into text on the dialog's labels.
 * setProgress() stores the counts and fills the lines at once; onShow() fills them again from the
 * stored values, so the two may come in either order. Until counts arrive, the lines are built for
 * 0.
 */
#include "VimbleYorn/VOCloudSyncProgressLabel.h"

#include "core/localization/Localization.h"
#include "render/widgets/Label.h"

namespace {

std::string localText(const std::string& key)
{
    const Localization* localization = Localization::instance();
    return localization != nullptr ? localization->getText(key) : key;
}

void fillLine(Widget* owner, const char* name, std::int32_t count, const char* key)
{
    auto* label = childAs<Label>(owner, name);
    // A layout without this label loses only this line; the others are still filled.
    if (label == nullptr)
        return;
    label->setText(false, VOCloudSyncProgressLabel::lineText(count, key));
    label->setVisible(true);
}

} // namespace

std::string VOCloudSyncProgressLabel::lineText(std::int32_t count, const std::string& key)
{
    // A negative count has no plural form to look up, so it returns early. A count of 5 gives "5",
    // the plural of "ELEMENTS" for 5, then the key's text.
    if (count < 0)
        return "? " + localText("MESSAGEBOX_CLOUD_ELEMENTS") + " " + localText(key);
    const Localization* localization = Localization::instance();
    const std::string plural = localization != nullptr ? localization->getPluralText("ELEMENTS", count) : "ELEMENTS";
    return std::to_string(count) + " " + plural + " " + localText(key);
}

void VOCloudSyncProgressLabel::setProgress(const GameProgress& progress)
{
    m_main = progress.mainElements;
    m_quests = progress.questElements;
    m_puzzles = progress.puzzleElements;
    fill();
}

void VOCloudSyncProgressLabel::onShow()
{
    // Replaces the widget's own show step: the lines are all there is to prepare.
    fill();
}

void VOCloudSyncProgressLabel::fill()
{
    fillLine(this, "main_game", m_main, "MESSAGEBOX_CLOUD_MAIN_GAME_ELEMENTS");
    fillLine(this, "quests", m_quests, "MESSAGEBOX_CLOUD_QUESTS_ELEMENTS");
    fillLine(this, "puzzles", m_puzzles, "MESSAGEBOX_CLOUD_PUZZLES_ELEMENTS");
}
