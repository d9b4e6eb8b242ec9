/*
 * Shows the badge through the base class first, then skips the artifact check if there is no game
 * or manager.
 */
#include "VimbleYorn/ArtifactsBadge.h"

#include "VimbleYorn/IVimbleGame.h"
#include "artifacts/ArtifactMng.h"

void ArtifactsBadge::onShow()
{
    Badge::onShow();
    IVimbleGame* game = getVimbleGame();
    if (ArtifactMng* artifacts = game != nullptr ? game->getArtifactMng() : nullptr)
        artifacts->checkNewArtifacts();
}
