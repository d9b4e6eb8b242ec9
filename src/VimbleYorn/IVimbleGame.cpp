/*
 * Holds one global game pointer; replacing it deletes nothing.
 */
#include "VimbleYorn/IVimbleGame.h"

namespace {

IVimbleGame* g_game = nullptr;

} // namespace

IVimbleGame* getVimbleGame()
{
    return g_game;
}

void setVimbleGame(IVimbleGame* game)
{
    g_game = game;
}
