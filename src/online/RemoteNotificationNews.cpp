/*
 * Shows a news text in a message box and can run an application command when the box closes.
 * handle reads the payload, drops a command the configuration does not allow and opens the box
 * with this object as delegate. dialogClosed then runs the kept command on the left button and
 * marks the notification finished, which lets the manager's queue go on.
 */
#include "online/RemoteNotificationNews.h"

#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/json/Json.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "goods/GoodsServices.h"
#include "screens/ZMessageBox.h"

#include <string_view>

namespace {

// The first of two keys that is given, as the payload's short and long forms.
JsonRef firstGiven(const JsonRef& params, std::string_view first, std::string_view second)
{
    // Only isNull decides here; unlike firstText below, the value's text is not looked at.
    JsonRef found = params.get(first);
    return found.isNull() ? params.get(second) : found;
}

// The text of the first key, or of the second when the first is missing or empty.
std::string firstText(const JsonRef& params, std::string_view first, std::string_view second)
{
    std::string text = params.get(first).toString();
    return text.empty() ? params.get(second).toString() : text;
}

} // namespace

bool RemoteNotificationNews::isCommandAllowed(const std::string& command)
{
    const Config* config = GoodsServices::instance().config();
    if (config == nullptr || command.empty())
        return false;
    const std::string list = config->getString(cfg::kRemoteNotificationNewsCommands);
    std::size_t start = 0;
    // Compares whole items, case and spaces included. For "shop,news" it tests "shop" from 0 and
    // "news" from 5, then start becomes 10, past the size of 9, and the loop ends. "sho" matches
    // nothing, and neither would "news" in "shop, news".
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        if (list.compare(start, end - start, command) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

void RemoteNotificationNews::handle(const std::string&, const std::string& params)
{
    const Json json(params);
    const JsonRef root = json.root();
    const std::string message = firstGiven(root, "message", "m").toString();
    if (message.empty()) {
        // Nothing to show; the queue moves on.
        setFinished(true);
        return;
    }
    m_action = firstText(root, "action", "a");
    m_actionParams.clear();
    const JsonRef actionParams = firstGiven(root, "params", "p");
    // An array gives one parameter per element, a single value gives one, and a null value gives
    // none.
    if (actionParams.isArray()) {
        for (int i = 0; i < actionParams.size(); ++i)
            m_actionParams.push_back(actionParams.at(i).toString());
    } else if (!actionParams.isNullValue()) {
        m_actionParams.push_back(actionParams.toString());
    }
    // Checked before the box opens: with the action cleared, dialogClosed has nothing to run.
    if (!m_action.empty() && !isCommandAllowed(m_action)) {
        ofLog(OF_WARNING, "Push news: command \"%s\" is not in %s; the news shows without its button", m_action.c_str(),
              cfg::kRemoteNotificationNewsCommands);
        m_action.clear();
        m_actionParams.clear();
    }

    std::string text = message;
    if (const Localization* texts = Localization::instance()) {
        // The message may be a prefix of text keys, in which case one of them is picked at random;
        // otherwise the message itself is shown.
        const std::string key = texts->randomKeyWithPrefix(message);
        if (!key.empty())
            text = key;
    }
    const std::string button = firstGiven(root, "button", "b").toString();
    GoodsServices& services = GoodsServices::instance();
    // The payload's button appears only with both a label and a permitted action; otherwise the
    // box has a single dismiss button.
    ZMessageBox* box = !button.empty() && !m_action.empty()
                           ? services.openMessageBoxOver(this, 0, text, button, "MESSAGEBOX_CANCEL")
                           : services.openMessageBoxOver(this, 0, text, "DISMISS", "");
    // Without a box nothing will close it: the queue must not wait for it.
    if (box == nullptr)
        setFinished(true);
}

void RemoteNotificationNews::dialogClosed(Dialog* dialog, unsigned)
{
    const auto* box = dynamic_cast<const ZMessageBox*>(dialog);
    if (box != nullptr && box->getResult() == ZMessageBox::kLeft && !m_action.empty())
        GoodsServices::instance().applicationCommand(m_action, m_actionParams);
    // Set last: if the command leads to processQueue, the manager still sees this notification as
    // unfinished and does not destroy it while it runs.
    setFinished(true);
}
