#include "minigames/directmatch/ShuffleLevelCompleteFieldAction.h"

#include "minigames/directmatch/LayoutMatchDirect.h"
#include "minigames/directmatch/RenderedMatch2Element.h"

namespace vo_directmatch {

void ShuffleLevelCompleteFieldAction::finish()
{
    m_engine->levelUp();
}

} // namespace vo_directmatch
