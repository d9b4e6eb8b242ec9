#pragma once

#include "progress/tutorial/ATutorial.h"

#include <memory>
#include <string>

class TutorialPopup;
class Widget;

// A planet tutorial that points with arrows of its own; they go with a reset and with it.
class PlanetTutorialPopup : public ATutorial {
public:
    PlanetTutorialPopup(const std::string& layout, const std::string& id);
    ~PlanetTutorialPopup() override;

    void resetStarted() override;

    TutorialPopup& getPopup() { return *m_popup; }
    // Tests put a recording popup in place of the real one.
    void setPopup(std::unique_ptr<TutorialPopup> popup);

protected:
    // Points at the child of the current screen's "toolbar" of that name with the text key;
    // nothing when the screen, the toolbar or the child is missing.
    void showToolbarArrow(const std::string& child, const std::string& text);

private:
    std::unique_ptr<TutorialPopup> m_popup;
};

// The side an arrow points from at the widget: its "tutorial_direction" when it has one,
// else from where its centre lies on the screen (a corner code within a tenth of the
// screen of two edges); left without a widget.
int tutorialDirectionFor(const Widget* widget);
