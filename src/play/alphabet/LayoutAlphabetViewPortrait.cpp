/*
 * Turns a picked element into a queued message and leaves the screen; other commands go to the
 * base class.
 */
#include "play/alphabet/LayoutAlphabetViewPortrait.h"

#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/events/MessageQueue.h"
#include "screens/ScreenServices.h"

bool LayoutAlphabetViewPortrait::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    if (command != "selectElement")
        return Layout::processCommand(command, params);
    // Without a parameter nothing is queued, but the screen still goes back.
    if (!params.empty())
        screenServices().messageQueue().addMessage(kSelectMessage, params.front());
    CommandHandlerRegistry::instance().dispatch(CommandBinding("layout", {"back"}, ""));
    return true;
}
