#pragma once

// Connects the animation library to the toolkit below it: the buttons' press effects and
// press scales. Undone by uninstallAnimationServices.
void installAnimationServices();
void uninstallAnimationServices();
