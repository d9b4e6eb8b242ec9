/*
 * Gives planet tutorials a popup of their own and works out where its arrow goes. A subclass names
 * a toolbar child and a text; the child is looked up on the current screen, a side is chosen from
 * its property or its place, and the popup is shown there. The popup pointer is set from
 * construction on and is hidden on reset, on replacement and on destruction.
 */
#include "planet/PlanetTutorialPopup.h"

#include "progress/tutorial/TutorialPopup.h"
#include "render/widgets/AffineTransform2D.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetServices.h"

#include <algorithm>

PlanetTutorialPopup::PlanetTutorialPopup(const std::string& layout, const std::string& id)
    : ATutorial(layout, id), m_popup(std::make_unique<TutorialPopup>())
{
}

PlanetTutorialPopup::~PlanetTutorialPopup()
{
    m_popup->hideAll();
}

void PlanetTutorialPopup::resetStarted()
{
    ATutorial::resetStarted();
    m_popup->hideAll();
}

void PlanetTutorialPopup::setPopup(std::unique_ptr<TutorialPopup> popup)
{
    // Refusing null keeps m_popup set at all times; getPopup and the destructor use it without a
    // test.
    if (!popup)
        return;
    // Hidden first, because the assignment destroys the old popup and this object could no longer
    // reach it.
    m_popup->hideAll();
    m_popup = std::move(popup);
}

void PlanetTutorialPopup::showToolbarArrow(const std::string& child, const std::string& text)
{
    Widget* screen = widgetServices().getCurrentLayout();
    Widget* toolbar = screen != nullptr ? screen->findChild("toolbar", true) : nullptr;
    Widget* target = toolbar != nullptr ? toolbar->findChild(child, true) : nullptr;
    if (target == nullptr)
        return;
    m_popup->show(target->getName() + "_popup", text, tutorialDirectionFor(target), target, ofPoint(0.0f, 0.0f, 0.0f));
}

int tutorialDirectionFor(const Widget* widget)
{
    if (widget == nullptr)
        return TutorialPopup::kLeft;
    if (widget->hasProperty("tutorial_direction"))
        return TutorialPopup::directionFromName(widget->getString("tutorial_direction", ""));

    const ofRectangle& bounds = widget->getBounds();
    const ofPoint centre =
        widget->getWorldMatrix().apply(ofPoint(bounds.x + bounds.width * 0.5f, bounds.y + bounds.height * 0.5f, 0.0f));
    WidgetServices& screen = widgetServices();
    const float width = screen.getVirtualWidth();
    const float height = screen.getVirtualHeight();
    if (width <= 0.0f || height <= 0.0f)
        return TutorialPopup::kLeft;
    const int h = centre.x < width / 2.0f ? TutorialPopup::kLeft : TutorialPopup::kRight;
    const int v = centre.y < height / 2.0f ? TutorialPopup::kUp : TutorialPopup::kDown;
    const float dx = std::min(centre.x, width - centre.x);
    const float dy = std::min(centre.y, height - centre.y);
    // Near a corner both sides go into the result. The shift binds before the "or", and the side
    // that is nearer in proportion is the one shifted by its own value. On a 1000 by 500 screen a
    // centre at (50, 40) gives 0.05 and 0.08, so h is shifted.
    if (dx / width < 0.1f && dy / height < 0.1f)
        return dx / width < dy / height ? (v | h << h) : (h | v << v);
    // Here plain distances are compared, not shares of the screen: on 1000 by 500 a centre at
    // (200, 150) has dy 150 below dx 200 and gives kUp. A tie goes to the horizontal side.
    return dy < dx ? v : h;
}
