#pragma once

class Widget;

// The glow tutorials are widgets of the progress library, above the screens; the screens
// add them by the names it registers. Only this product's game ("vo") has them.

// Adds "GlowTutorialOne" and "GlowTutorialThree" to a play screen that lacks them.
void startGroupsGlowTutorials(Widget* screen);
// Adds "GlowTutorialTwoAHalf" to the shop screen unless it has it.
void startShopGlowTutorial(Widget* screen);
