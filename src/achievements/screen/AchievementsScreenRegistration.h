#pragma once

// The factory names of the achievements screen and its social toggles.
void registerAchievementsScreenTypes();
