#pragma once

// Connects the animation library to the toolkit below it: the buttons' press effects and
// press scales, and the image manager of the frame animations. Called once the types are
// registered; undone by uninstallAnimationServices.
class ImageManager;

void installAnimationServices(ImageManager* images);
void uninstallAnimationServices();
