/*
 * Plays a stored reaction in two timed stages and then hands it to the result screen. Showing the
 * layout takes the record text from the message queue, builds the source pictures and particles,
 * and fills the effect group, which advances only through update. Delayed commands link the steps:
 * "stage_2" swaps the sources for the results, and "end" passes the record on and changes the
 * layout. The record stays in its text form between stages and is parsed again where needed, so
 * what goes on is the text that came in.
 */
#include "play/landscape/UndoLayout.h"

#include "animation/ActionComposite.h"
#include "animation/EffectorWidgetAlpha.h"
#include "animation/EffectorWidgetMove.h"
#include "animation/MessageActions.h"
#include "animation/ValueActions.h"
#include "animation/particles/ParticleWidget.h"
#include "core/events/MessageQueue.h"
#include "core/json/Json.h"
#include "core/text/OfUtils.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "play/pictures/ElementWidget.h"
#include "play/reaction/ReactionRecord.h"
#include "render/widgets/WidgetServices.h"
#include "screens/PaneControllerWidget.h"
#include "screens/ScreenServices.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace {

// Easing that goes 0, 1, 0 as t goes 0, 0.5, 1. An action using it ends at its starting value, so
// repeating it causes no jump.
float halfSine(float t)
{
    return std::sin(std::numbers::pi_v<float> * t);
}

// The command is bound to "cur_layout" and comes back through processCommand, which is how one
// stage starts the next without a timer of its own.
ActionSendCmd* sendCommand(const std::string& command, double delayMs)
{
    auto* action = new ActionSendCmd();
    action->setBinding(CommandBinding(command, {}, "cur_layout"));
    action->setDelay(ZTime::fromMilliseconds(delayMs));
    return action;
}

ActionButtonScale* buttonScale(Widget* target, float from, float to, double durationMs)
{
    auto* action = new ActionButtonScale();
    action->setTarget(target);
    action->setFrom(from);
    action->setTo(to);
    action->setDuration(ZTime::fromMilliseconds(durationMs));
    return action;
}

} // namespace

// The effects hold plain pointers to the widgets they move, so they are dropped first. The created
// widgets are not deleted here, as they were marked as owned by their parent.
UndoLayout::~UndoLayout()
{
    m_effects.clear();
}

// The angle grows by 380 / 32 = 11.875 degrees a step, a little over one full turn, while the
// radius shrinks by 8: 248 for k = 0, 240 for k = 1, 0 for k = 31. The list therefore ends with
// the centre twice, 33 points in all.
std::vector<ofPoint> UndoLayout::spiral(const ofPoint& centre, float startDegrees)
{
    std::vector<ofPoint> points;
    for (int k = 0; k < 32; ++k) {
        const float angle = ofDegToRad(startDegrees + 380.0f / 32.0f * static_cast<float>(k));
        const float radius = 256.0f * (1.0f - static_cast<float>(k + 1) / 32.0f);
        points.emplace_back(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle), 0.0f);
    }
    points.push_back(centre);
    return points;
}

ElementWidget* UndoLayout::createElementWidget(Widget* parent, int index, const std::string& element)
{
    auto* widget = new ElementWidget();
    widget->setName("ele_" + std::to_string(index));
    widget->setOwnedByParent(true);
    widget->setElementName(element);
    m_created.push_back(widget);
    widget->onShow();
    parent->addChild(widget, 200, true);
    return widget;
}

// Shares its index with the element it trails, and is added at 199 against the element's 200. It
// must be in m_created like the elements, or deleteCreated would leave it on the field.
ParticleWidget* UndoLayout::createParticleWidget(Widget* parent, int index)
{
    auto* widget = new ParticleWidget();
    widget->setName("par_" + std::to_string(index));
    widget->setOwnedByParent(true);
    widget->setFile(getProperty("particleSystemName"));
    m_created.push_back(widget);
    widget->setLocalPos(false);
    widget->onShow();
    parent->addChild(widget, 199, true);
    return widget;
}

// Each widget is detached before it is deleted, so the parent keeps no pointer to it. Clearing the
// list keeps a second call from deleting them again.
void UndoLayout::deleteCreated()
{
    for (Widget* widget : m_created) {
        widget->removeFromParent();
        delete widget;
    }
    m_created.clear();
}

// The effects go before the widgets they point at. The field, its centre and the start angle stay
// as they were until firstStage sets them again.
void UndoLayout::reset()
{
    m_effects.clear();
    deleteCreated();
    m_record.clear();
}

void UndoLayout::onShow()
{
    Layout::onShow();
    firstStage();
}

void UndoLayout::update(const ZTime& dt)
{
    Layout::update(dt);
    m_effects.update(dt);
}

bool UndoLayout::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    if (command == "stage_2") {
        secondStage();
        return true;
    }
    if (command == "end") {
        end();
        return true;
    }
    return Layout::processCommand(command, params);
}

// Takes the record off the queue, so each show needs a message of its own. When the game is not
// found no source is created, but "stage_2" is still scheduled and the sequence runs on to its
// end.
void UndoLayout::firstStage()
{
    reset();
    m_record = screenServices().messageQueue().takeMessage(ReactionRecord::kMessageName);
    const ReactionRecord record = ReactionRecord::parse(m_record);
    GameFlow* flow = widgetServices().getGameFlow();
    Game* game = flow != nullptr && !record.game.empty() ? flow->getGame(record.game) : nullptr;
    // The pane switcher's one command is "change"; the game's type names the pane.
    if (auto* bar = dynamic_cast<PaneControllerWidget*>(findChild("status_bar", true)); bar != nullptr && game) {
        // The bar's first pane, set by its own show, must be in place or the change is refused.
        if (bar->isBusy())
            bar->update(ZTime());
        (void)bar->processCommand("change", {game->getGameType()});
    }

    m_field = findChild("field", true);
    if (m_field == nullptr)
        m_field = this;
    const ofRectangle& bounds = m_field->getBounds();
    m_fieldCentre = ofPoint(bounds.x + bounds.width / 2.0f, bounds.y + bounds.height / 2.0f, 0.0f);
    // A whole number of degrees from 0 to 359, so the spirals start from a different side each
    // time; the remainder turns a possible 360 into 0.
    m_startAngle = static_cast<float>(static_cast<int>(ofRandomuf() * 360.0f) % 360);

    const std::size_t n = record.sources.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& name = record.sources[i];
        // A source the game does not know is skipped but still counts in n, so the others keep
        // their index and angle. With three sources and a start angle of 40 the spirals begin at
        // 40, 160 and 280 degrees; a skipped second one leaves 160 empty.
        if (game == nullptr || game->findElement(name) == nullptr)
            continue;
        const int index = static_cast<int>(i);
        ElementWidget* element = createElementWidget(m_field, index, name);
        ParticleWidget* particles = createParticleWidget(m_field, index);
        const ofRectangle& size = element->getBounds();
        element->setPosition(-size.width / 2.0f, -size.height / 2.0f);
        // An element is placed by its top left corner, so its path is shifted by half its size,
        // while the particles follow the centre itself. For a centre of (400, 300) and a 64 x 64
        // picture the path ends at (368, 268).
        const ofPoint corner(m_fieldCentre.x - size.width / 2.0f, m_fieldCentre.y - size.height / 2.0f, 0.0f);
        const float start = 360.0f / static_cast<float>(n) * static_cast<float>(i) + m_startAngle;
        const std::pair<Widget*, ofPoint> targets[] = {{element, corner}, {particles, m_fieldCentre}};
        for (const auto& [widget, centre] : targets) {
            auto* show = new EffectorWidgetSetVisible(true);
            show->setTarget(widget);
            m_effects.add(show, true);
            auto* colour = new ActionColor();
            colour->setTarget(widget);
            // Only the top byte differs between the two colours, so the widget fades in over the
            // first 500 ms and stays white throughout.
            colour->setFrom(0x00FFFFFFu);
            colour->setTo(0xFFFFFFFFu);
            colour->setDuration(ZTime::fromMilliseconds(500.0));
            m_effects.add(colour, true);
            auto* path = new EffectorWidgetSplineMove();
            path->setTarget(widget);
            path->setDuration(ZTime::fromMilliseconds(kSpiralMs));
            path->getPoints() = spiral(centre, start);
            m_effects.add(path, true);
            // Hidden until the effect queued above shows it, so it is not seen at its set-up
            // position.
            widget->setVisible(false);
        }
    }
    m_effects.add(sendCommand("stage_2", kSpiralMs), true);

    if (Widget* reaction = findChild("reaction", true)) {
        for (Widget* child : reaction->getChildren()) {
            m_effects.add(buttonScale(child, 0.8f, 1.25f, 1000.0), true);
            // The pulse waits 1000 ms for the growth to 1.25 to finish. With halfSine it dips to
            // 1.15 halfway and returns to 1.25, where the next round begins.
            ActionButtonScale* pulse = buttonScale(child, 1.25f, 1.15f, 2000.0);
            pulse->setEasing(&halfSine);
            auto* repeat = new ActionRepeat();
            repeat->init(pulse, 0);
            repeat->setDelay(ZTime::fromMilliseconds(1000.0));
            m_effects.add(repeat, true);
        }
        m_effects.add(new EffectorWidgetAlpha(reaction, 0.0f, 1.0f / 3.0f, 0.0f, 1.0f), true);
    }
}

// The sources are removed first, since the results reuse the names "ele_0", "ele_1" and so on in
// the same field.
void UndoLayout::secondStage()
{
    deleteCreated();
    const ReactionRecord record = ReactionRecord::parse(m_record);
    const std::size_t m = record.results.size();
    for (std::size_t i = 0; i < m; ++i) {
        ElementWidget* result = createElementWidget(m_field, static_cast<int>(i), record.results[i].name);
        const float w = result->getBounds().width;
        result->setPosition(m_fieldCentre.x - w / 2.0f, m_fieldCentre.y - result->getBounds().height / 2.0f);
        // All results start in the middle and slide to their slots. Two results 64 wide give a
        // total of 132 and slots at -66 and +2 from the centre, so they move by -34 and +34; a
        // single one moves by 0. The row is even only if the pictures share one width, as each
        // uses its own w.
        const float total = static_cast<float>(m) * w + static_cast<float>(m - 1) * kRowGap;
        const float slot = m_fieldCentre.x - total / 2.0f + static_cast<float>(i) * (w + kRowGap);
        const float offset = slot + w / 2.0f - m_fieldCentre.x;
        // This effect takes its duration in seconds, hence the division. "end" below is delayed by
        // the same 1000 ms as the move.
        m_effects.add(EffectorWidgetMove::createMoveBy(result, ofPoint(offset, 0.0f, 0.0f), &Easing::linear, 0.0f,
                                                       static_cast<float>(kResultMoveMs / 1000.0)),
                      true);
    }
    m_effects.add(sendCommand("end", 1000.0), true);
}

// The record is queued before the layout changes, so it is already waiting when the next screen
// looks for it.
void UndoLayout::end()
{
    screenServices().messageQueue().addMessage(ReactionRecord::kResultMessageName, m_record);
    screenServices().changeLayout("ReactionResult", "");
}
