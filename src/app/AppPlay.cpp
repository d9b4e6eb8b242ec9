/*
 * Serves the play screens from the frame, the application and the progress services while it is
 * the installed PlayServices instance. A missing quote manager or notification log gives a neutral
 * answer, an empty quote or a count of 0. Message boxes go through the frame's box helper.
 */
#include "app/AppPlay.h"

#include "VimbleYorn/IVimbleGame.h"
#include "app/AppFrame.h"
#include "app/AppMessageBoxes.h"
#include "audio/SoundManager.h"
#include "core/app/Application.h"
#include "progress/ProgressServices.h"
#include "progress/notification/NotificationLog.h"
#include "screens/ZMessageBox.h"

AppPlay::AppPlay(Application& application, AppFrame& frame) : m_application(application), m_frame(frame)
{
    PlayServices::setInstance(this);
}

AppPlay::~AppPlay()
{
    if (&PlayServices::instance() == this)
        PlayServices::setInstance(nullptr);
}

void AppPlay::playVoice(const std::string& name)
{
    m_frame.getSoundManager().playVoice(name, false);
}

void AppPlay::afterReaction()
{
    if (IVimbleGame* game = getVimbleGame())
        game->onReactionDone();
}

Quote AppPlay::randomQuote(const std::string& key)
{
    QuoteManager* quotes = m_application.getQuoteManager();
    return quotes != nullptr ? quotes->randomQuoteForKeys({key}) : Quote();
}

std::int32_t AppPlay::newNotificationCount()
{
    NotificationLog* log = ProgressServices::instance().getNotificationLog();
    return log != nullptr ? log->getNewCount() : 0;
}

void AppPlay::showMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& message,
                             const std::string& button1, const std::string& button2, const std::string& price)
{
    ZMessageBox* box = m_frame.messageBoxes().showMessageBox(delegate, tag, message, button1, button2);
    // The price is added after the helper has set up the box; an empty one leaves the box as the
    // helper made it.
    if (box != nullptr && !price.empty())
        box->setPrice(price);
}

std::optional<int> AppPlay::messageBoxResult(Dialog* dialog)
{
    // The cast gives null both for another kind of dialog and for a null pointer, so both end in
    // nullopt.
    if (const auto* box = dynamic_cast<const ZMessageBox*>(dialog))
        return box->getResult();
    return std::nullopt;
}
