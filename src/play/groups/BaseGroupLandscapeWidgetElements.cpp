/*
 * Keeps the element list, the created pictures and the sketch of one open group, and animates them
 * as a whole. setGroup() and onShow() load and sort the list and raise a rebuild request; a
 * derived panel takes the request, adds its widgets through addCreatedWidget() and records the
 * result with markBuilt(). From then on update() compares the current list with the recorded one
 * and asks for another build when they differ. The animations are chains of effectors that point
 * at the created widgets, and close clicks are dropped until those chains are gone. onHide()
 * deletes the widgets, gives the sketch back and empties the lists.
 */
#include "play/groups/BaseGroupLandscapeWidgetElements.h"

#include "animation/EffectorChain.h"
#include "animation/EffectorWidgetAlpha.h"
#include "animation/EffectorWidgetMove.h"
#include "animation/MessageActions.h"
#include "animation/ValueActions.h"
#include "core/events/EventBus.h"
#include "core/localization/AlphabetSortOrder.h"
#include "game/GameFlow.h"
#include "play/groups/GroupPanelOwner.h"
#include "play/groups/PanelEffectors.h"
#include "play/pictures/ElementImage.h"
#include "render/image/ImageManager.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/WidgetServices.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/ZImage.h"
#include "screens/ScreenServices.h"

#include <algorithm>

namespace {

// At least one digit is required: with from = 4, "item12" passes, while "item" and "item1a" do
// not.
bool digitsOnly(const std::string& text, std::size_t from)
{
    return from < text.size() && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                                             [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

BaseGroupLandscapeWidgetElements::BaseGroupLandscapeWidgetElements() = default;

BaseGroupLandscapeWidgetElements::~BaseGroupLandscapeWidgetElements()
{
    // The effectors point at the pictures: they go first.
    m_effects.clear();
    m_closeButton.reset();
    m_created.clear();
}

void BaseGroupLandscapeWidgetElements::setGroup(const std::string& group)
{
    m_groupName = group;
    reloadElements();
}

void BaseGroupLandscapeWidgetElements::reloadElements()
{
    // Emptied first, so that a missing group name or a missing current game leaves an empty list
    // instead of the previous group's elements.
    m_elements.clear();
    const GameFlow* flow = widgetServices().getGameFlow();
    const Game* game = flow != nullptr ? flow->getCurrentGame() : nullptr;
    if (!m_groupName.empty() && game != nullptr) {
        std::vector<Game::ElementInfo*> members;
        game->getGroupElements(m_groupName, false, members);
        // The list borrows the game's records and does not own them.
        m_elements.assign(members.begin(), members.end());
        // Held elements first; each part in the alphabet of the current language.
        std::stable_sort(m_elements.begin(), m_elements.end(),
                         [](const Game::ElementInfo* a, const Game::ElementInfo* b) {
                             // Only held or not held matters, not how many: an element with a
                             // count of 5 gets no precedence over one with a count of 1, but both
                             // come before one with 0.
                             const bool heldA = a->getCount() > 0;
                             const bool heldB = b->getCount() > 0;
                             if (heldA != heldB)
                                 return heldA;
                             return compareByAlphabet(a->getName(), b->getName());
                         });
    }
    // Raised before the layout pass below, so that a panel building its pictures in that pass
    // finds the request.
    m_rebuild = true;
    arrangeChildren();
}

bool BaseGroupLandscapeWidgetElements::takeRebuildRequest()
{
    const bool wanted = m_rebuild;
    m_rebuild = false;
    return wanted;
}

void BaseGroupLandscapeWidgetElements::setRect(const ofRectangle& rect)
{
    // Compared before the base call stores the new rectangle. A change of position alone asks for
    // no rebuild, so moving the panel keeps its pictures.
    if (rect.width != getRect().width || rect.height != getRect().height)
        m_rebuild = true;
    Widget::setRect(rect);
}

void BaseGroupLandscapeWidgetElements::onShow()
{
    reloadElements();
    // The layout pass inside reloadElements() may already have taken the request. It is raised
    // again, and the layout marked dirty, so that a pass after the show builds the pictures that
    // onHide() deleted.
    m_rebuild = true;
    setLayoutDirty();
    Widget::onShow();
}

void BaseGroupLandscapeWidgetElements::update(const ZTime& dt)
{
    m_effects.update(dt);
    // The lists hold pointers, so this notices elements that were added, removed or reordered, but
    // not a changed count inside the same record. A panel that builds without calling markBuilt()
    // would differ here at every update and be rebuilt over and over.
    if (m_groupName != m_builtGroupName || m_elements != m_builtElements) {
        m_rebuild = true;
        setLayoutDirty();
    }
    Widget::update(dt);
}

void BaseGroupLandscapeWidgetElements::onHide()
{
    if (ZImage* sketch = findSketch()) {
        // The event goes out while the sketch still has its texture. The pointer becomes a Widget*
        // before it becomes a void*, so a receiver must cast it back to Widget* and not to
        // ZImage*.
        Widget* widget = sketch;
        dispatchNamedEvent("GROUP_HIDE_AD", static_cast<void*>(widget), widget);
    }
    clearCreatedWidgets();
    // Must come before the texture is forgotten elsewhere: it pairs the image taken in
    // loadSketch() with one release.
    releaseSketch();
    m_elements.clear();
    // Emptied together with the current list, so that the two still agree and no borrowed record
    // pointers are kept while the panel is hidden.
    m_builtElements.clear();
    Widget::onHide();
}

void BaseGroupLandscapeWidgetElements::onButtonClicked(ZButton* button)
{
    // Clicks from other buttons, clicks during an animation and clicks on a panel without an owner
    // are dropped. The panel does not start its own closing animation here; that is left to the
    // owner.
    if (button == nullptr || button != m_closeButton.get() || !m_effects.isEmpty() || m_owner == nullptr)
        return;
    m_owner->closeGroup(this, m_groupName, false);
}

ofRectangle BaseGroupLandscapeWidgetElements::getPlaceholderRect()
{
    Widget* placeholder = findPlaceholder();
    if (placeholder == nullptr)
        return ofRectangle();
    // Only the origin is converted into the panel's coordinates. Width and height are taken over
    // as they are, so a scale between the placeholder and the panel would not show in the result.
    const ofPoint origin = convertPointFrom(ofPoint(0.0f, 0.0f, 0.0f), placeholder);
    return ofRectangle(origin.x, origin.y, placeholder->getRect().width, placeholder->getRect().height);
}

ZImage* BaseGroupLandscapeWidgetElements::findSketch()
{
    return dynamic_cast<ZImage*>(findChild("group_sketch", true));
}

BaseElementImage* BaseGroupLandscapeWidgetElements::findElementImageByPrefix(const std::string& prefix)
{
    // Searched in the order of creation. With the prefix "item", "item12" matches and "itemBox"
    // does not. The first match ends the search, even if it turns out not to be an element picture
    // and the result is null.
    for (const std::unique_ptr<Widget>& widget : m_created) {
        const std::string& name = widget->getName();
        if (name.compare(0, prefix.size(), prefix) == 0 && digitsOnly(name, prefix.size()))
            return dynamic_cast<BaseElementImage*>(widget.get());
    }
    return nullptr;
}

BaseElementImage* BaseGroupLandscapeWidgetElements::findElementWidget(const std::string& elementName) const
{
    for (const std::unique_ptr<Widget>& widget : m_created) {
        auto* picture = dynamic_cast<BaseElementImage*>(widget.get());
        if (picture != nullptr && picture->getElementName() == elementName)
            return picture;
    }
    return nullptr;
}

void BaseGroupLandscapeWidgetElements::clearCreatedWidgets()
{
    m_closeButton.reset();
    m_created.clear();
}

void BaseGroupLandscapeWidgetElements::releaseSketch()
{
    // The flag makes the release happen once for each image obtained, so calling this twice in a
    // row does no harm to the image manager's count.
    if (m_sketchHeld) {
        if (ImageManager* images = pictureServices().getImageManager())
            images->releaseImage(m_sketchPath);
        if (ZImage* sketch = findSketch())
            sketch->clearTexture();
        m_sketchHeld = false;
    }
}

void BaseGroupLandscapeWidgetElements::loadSketch()
{
    // The old image is released under the path it was loaded with, so this has to run before the
    // path is cleared.
    releaseSketch();
    m_sketchPath.clear();
    ZImage* sketch = findSketch();
    if (sketch == nullptr || m_groupName.empty())
        return;
    // animateClose() leaves the sketch shrunk to its centre; without this step the next opening
    // would take that tiny rectangle as its full size.
    sketch->setRect(sketch->getOriginalRect());
    m_sketchPath = "groups/sketch/" + m_groupName + ".png";
    ImageManager* images = pictureServices().getImageManager();
    ScalingImage* picture = images != nullptr ? images->getImage(m_sketchPath) : nullptr;
    sketch->setTexture(picture);
    // When no image was obtained there is nothing to give back later.
    m_sketchHeld = picture != nullptr;
}

void BaseGroupLandscapeWidgetElements::markBuilt()
{
    // To be called after the children are built. It copies the list, so a later reload can be
    // compared with what is on screen.
    m_builtGroupName = m_groupName;
    m_builtElements = m_elements;
}

void BaseGroupLandscapeWidgetElements::setCloseButton(std::unique_ptr<ZButton> button)
{
    // A button held before is deleted by this assignment.
    m_closeButton = std::move(button);
}

std::vector<Widget*> BaseGroupLandscapeWidgetElements::getCreatedWidgets() const
{
    // The pointers are borrowed and end with clearCreatedWidgets(), which onHide() calls too.
    std::vector<Widget*> widgets;
    widgets.reserve(m_created.size());
    for (const std::unique_ptr<Widget>& widget : m_created)
        widgets.push_back(widget.get());
    return widgets;
}

Widget* BaseGroupLandscapeWidgetElements::addCreatedWidget(std::unique_ptr<Widget> widget)
{
    if (!widget)
        return nullptr;
    // The returned pointer stays valid when further widgets are added: a growing vector moves the
    // owning pointers, not the widgets.
    m_created.push_back(std::move(widget));
    return m_created.back().get();
}

void BaseGroupLandscapeWidgetElements::start(Effector* chain)
{
    m_effects.add(chain, true);
    // The first steps (showing and hiding) apply at once.
    m_effects.update(ZTime());
}

// Runs in three stages: the panel is shown with its close button hidden, then everything grows and
// fades in together, and at the end the close button appears.
void BaseGroupLandscapeWidgetElements::animateOpen(ZTime duration)
{
    auto* chain = new EffectorChain();
    auto* first = new EffectorGroup();
    first->add(panelfx::setVisible(this, true), true);
    if (m_closeButton)
        first->add(panelfx::setVisible(m_closeButton.get(), false), true);
    chain->add(first, true);

    auto* grow = new EffectorGroup();
    for (const std::unique_ptr<Widget>& widget : m_created) {
        // The rectangle at the time of the call is the one the picture ends at, so the panel has
        // to be laid out at full size before this is called.
        const ofRectangle rect = widget->getRect();
        grow->add(panelfx::moveRect(widget.get(), panelfx::centreOf(rect), rect, duration), true);
        grow->add(panelfx::fade(widget.get(), 0.0f, 1.0f, duration), true);
    }
    if (ZImage* sketch = findSketch()) {
        const ofRectangle rect = sketch->getRect();
        grow->add(panelfx::moveRect(sketch, panelfx::centreOf(rect), rect, duration), true);
        grow->add(panelfx::fade(sketch, 0.0f, 1.0f, duration), true);
        grow->add(panelfx::sendEvent(sketch, "SHOW_FRAMED_BANNER", duration), true);
    }
    if (Widget* frame = findFrame()) {
        // The frame grows through its scale and not its rectangle, up to the scale the layout gave
        // it.
        grow->add(panelfx::buttonScale(frame, 0.0f, frame->getOriginalScale().x, duration), true);
        grow->add(panelfx::fade(frame, 0.0f, 1.0f, duration), true);
    }
    chain->add(grow, true);
    if (m_closeButton)
        chain->add(panelfx::setVisible(m_closeButton.get(), true), true);
    start(chain);
    screenServices().playSound("group_open");
}

// The reverse of animateOpen(). The close button goes first, and the panel itself is hidden only
// in the last stage, since hiding it earlier would cut off the shrinking.
void BaseGroupLandscapeWidgetElements::animateClose(ZTime duration)
{
    auto* chain = new EffectorChain();
    if (m_closeButton)
        chain->add(panelfx::setVisible(m_closeButton.get(), false), true);

    auto* shrink = new EffectorGroup();
    for (const std::unique_ptr<Widget>& widget : m_created) {
        const ofRectangle rect = widget->getRect();
        shrink->add(panelfx::moveRect(widget.get(), rect, panelfx::centreOf(rect), duration), true);
        shrink->add(panelfx::fade(widget.get(), 1.0f, 0.0f, duration), true);
    }
    if (Widget* frame = findFrame()) {
        shrink->add(panelfx::buttonScale(frame, frame->getOriginalScale().x, 0.0f, duration), true);
        shrink->add(panelfx::fade(frame, 1.0f, 0.0f, duration), true);
    }
    if (ZImage* sketch = findSketch()) {
        const ofRectangle rect = sketch->getRect();
        shrink->add(panelfx::moveRect(sketch, rect, panelfx::centreOf(rect), duration), true);
        shrink->add(panelfx::fade(sketch, 1.0f, 0.0f, duration), true);
        shrink->add(panelfx::sendEvent(sketch, "HIDE_FRAMED_BANNER", ZTime()), true);
    }
    chain->add(shrink, true);

    auto* last = new EffectorGroup();
    last->add(panelfx::setVisible(this, false), true);
    // The button is made visible again under the hidden panel, so the flag set at the start of
    // this chain does not carry over to the next showing.
    if (m_closeButton)
        last->add(panelfx::setVisible(m_closeButton.get(), true), true);
    chain->add(last, true);
    start(chain);
    screenServices().playSound("group_close");
}

// Shows the panel after the delay, fades everything in, then fades out all but the wanted picture.
// The panel stays visible at the end, as the remaining picture is part of it; hiding it is up to
// the caller.
void BaseGroupLandscapeWidgetElements::animateHighlight(const std::string& elementName, ZTime duration, ZTime delay)
{
    ZImage* sketch = findSketch();
    Widget* frame = findFrame();
    auto* chain = new EffectorChain();
    auto* first = new EffectorGroup();
    first->add(panelfx::setVisible(this, true, delay), true);
    if (m_closeButton)
        first->add(panelfx::setVisible(m_closeButton.get(), true, delay), true);
    chain->add(first, true);

    auto* appear = new EffectorGroup();
    for (const std::unique_ptr<Widget>& widget : m_created)
        appear->add(panelfx::fade(widget.get(), 0.0f, 1.0f, duration), true);
    // The cast gives both entries the type Widget*, which the braced list needs. Either of them
    // may be null.
    for (Widget* part : {static_cast<Widget*>(sketch), frame})
        if (part != nullptr)
            appear->add(panelfx::fade(part, 0.0f, 1.0f, duration), true);
    if (sketch != nullptr)
        appear->add(panelfx::sendEvent(sketch, "SHOW_FRAMED_BANNER", duration), true);
    chain->add(appear, true);

    auto* fadeOut = new EffectorGroup();
    for (const std::unique_ptr<Widget>& widget : m_created) {
        // Decided while the chain is being built, not when the fade starts: a picture hidden at
        // this moment is faded like the rest, even if it shows the wanted element. Created widgets
        // that are not an ElementImage fade as well.
        const auto* picture = dynamic_cast<const ElementImage*>(widget.get());
        if (picture != nullptr && picture->isVisible() && picture->getElementName() == elementName)
            continue;
        fadeOut->add(panelfx::fade(widget.get(), 1.0f, 0.0f, duration), true);
    }
    for (Widget* part : {static_cast<Widget*>(sketch), frame})
        if (part != nullptr)
            fadeOut->add(panelfx::fade(part, 1.0f, 0.0f, duration), true);
    if (sketch != nullptr)
        fadeOut->add(panelfx::sendEvent(sketch, "SHOW_FRAMED_BANNER", duration), true);
    chain->add(fadeOut, true);

    if (m_closeButton)
        chain->add(panelfx::setVisible(m_closeButton.get(), false), true);
    start(chain);
}
