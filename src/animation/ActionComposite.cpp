/*
 * Combines effectors into trees: one child repeated, several at once, or several in a row. Each
 * composite passes update, reset, finish and target binding down to its children and derives its
 * own end from theirs, or for a repeat from its duration, cycle count or condition. The children
 * come from createAction(), which calls load() here again for nested composites. ActionChain
 * reuses ActionGroup and changes only how children are stepped, through the virtual
 * updateChildren() and its index.
 */
#include "animation/ActionComposite.h"

#include "animation/ActionLoader.h"
#include "animation/ActionXml.h"

#include "render/widgets/ConditionExpression.h"
#include "render/widgets/WidgetXmlSymbolResolver.h"

#include <tinyxml.h>

#include <algorithm>

ActionRepeat::~ActionRepeat() = default;

// The previous child, if there was one, is deleted. The count of finished cycles is left alone;
// reset() clears it.
void ActionRepeat::init(EffectorWidget* child, int cycles)
{
    m_child.reset(child);
    m_cycles = cycles;
}

void ActionRepeat::update(const ZTime& dt)
{
    Effector::update(dt);
    // The child stands still during the delay: with a delay of 1 s and 0.4 s elapsed the
    // difference is -0.6 s, so nothing is passed on.
    if (!m_child || getElapsed() - getDelay() < ZTime::zero || isFinished())
        return;
    m_child->update(dt);
    if (!m_child->isFinished())
        return;
    ++m_finishedCycles;
    WidgetXmlSymbolResolver resolver(getTarget());
    // Checked once per finished cycle, never in the middle of one. A false result ends the repeat
    // even if cycles are left.
    if (!m_repeatIf.empty() && !evaluateConditionOrFalse(m_repeatIf, &resolver, m_file, m_owner, "repeat_if")) {
        m_stopped = true;
        return;
    }
    // The child is rewound only if another cycle follows, so after the last one it keeps its end
    // state. With 2 cycles it is reset after the first and left alone after the second.
    if (!isFinished())
        m_child->reset();
}

// The value is not used, as the repeat has nothing of its own to animate; the call only carries
// the result of isFinished() over to the base class.
void ActionRepeat::apply(float)
{
    if (isFinished())
        setFinished(true);
}

// A failed condition comes first, then a duration above zero, which makes the cycle count
// irrelevant. Otherwise the count decides, and one below 1 is never reached.
bool ActionRepeat::isFinished() const
{
    if (m_stopped)
        return true;
    if (getDuration() > ZTime::zero)
        return Effector::isFinished();
    return m_cycles >= 1 && m_finishedCycles >= m_cycles;
}

void ActionRepeat::reset()
{
    Effector::reset();
    if (m_child) {
        m_child->reset();
        m_finishedCycles = 0;
    }
    m_stopped = false;
}

void ActionRepeat::finish()
{
    if (isFinished())
        return;
    Effector::finish();
    if (!m_child) {
        // Nothing would ever end it otherwise.
        m_stopped = true;
        return;
    }
    // Without a duration, 2 finished cycles of 5 make the wanted count 2, which ends the repeat at
    // once. With none finished it becomes 1, and a later update counts the child's finished cycle.
    m_child->finish();
    // At least one cycle: a wanted count of 0 would mean "without end".
    if (m_cycles >= 1)
        m_cycles = std::max(m_finishedCycles, 1);
}

bool ActionRepeat::load(const TiXmlElement* element)
{
    bool ok = Action::load(element);
    ActionAttrReader reader(element);
    m_repeatIf = reader.getString("repeat_if", "");
    // A missing "repeat" means without end, whereas a repeat built in code starts with a count of
    // 1.
    m_cycles = reader.getInt("repeat", -1);
    // Copied as text, because the element may be gone when update() needs them for a message.
    m_file = xmlFileOf(element);
    m_owner = actionOwner(element);
    m_child.reset();
    if (element) {
        for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
            // The first child element that gives an action is taken and later ones are ignored.
            // Having no child does not make the load fail.
            if (auto action = createAction(child)) {
                m_child = std::move(action);
                break;
            }
        }
    }
    return ok && reader.ok();
}

void ActionRepeat::setTarget(Widget* target)
{
    Action::setTarget(target);
    if (m_child)
        m_child->setTarget(target);
}

Widget* ActionRepeat::bindTarget(Widget* root, Widget* defaultTarget)
{
    Widget* own = Action::bindTarget(root, defaultTarget);
    // The child inherits this action's target as its default, or the outer default if this action
    // found none.
    if (m_child)
        m_child->bindTarget(root, own ? own : defaultTarget);
    return own;
}

ActionGroup::~ActionGroup() = default;

void ActionGroup::update(const ZTime& dt)
{
    Effector::update(dt);
    updateChildren(dt);
}

void ActionGroup::updateChildren(const ZTime& dt)
{
    for (auto& child : m_children)
        child->update(dt);
}

// A group without children counts as finished from the start.
bool ActionGroup::isFinished() const
{
    for (const auto& child : m_children)
        if (!child->isFinished())
            return false;
    return true;
}

void ActionGroup::reset()
{
    Effector::reset();
    for (auto& child : m_children)
        child->reset();
}

void ActionGroup::finish()
{
    if (isFinished())
        return;
    Effector::finish();
    for (auto& child : m_children)
        child->finish();
}

bool ActionGroup::load(const TiXmlElement* element)
{
    bool ok = Action::load(element);
    m_children.clear();
    if (element) {
        // A child that cannot be created is left out, and the rest of the group still loads.
        for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
            if (auto action = createAction(child))
                m_children.push_back(std::move(action));
    }
    return ok;
}

void ActionGroup::setTarget(Widget* target)
{
    Action::setTarget(target);
    for (auto& child : m_children)
        child->setTarget(target);
}

Widget* ActionGroup::bindTarget(Widget* root, Widget* defaultTarget)
{
    Widget* own = Action::bindTarget(root, defaultTarget);
    for (auto& child : m_children)
        child->bindTarget(root, own ? own : defaultTarget);
    return own;
}

void ActionGroup::setChildren(Children children)
{
    m_children = std::move(children);
}

bool ActionChain::isFinished() const
{
    return m_index >= m_children.size();
}

void ActionChain::reset()
{
    ActionGroup::reset();
    m_index = 0;
}

bool ActionChain::load(const TiXmlElement* element)
{
    const bool ok = ActionGroup::load(element);
    m_index = 0;
    return ok;
}

void ActionChain::finish()
{
    if (isFinished())
        return;
    // Must run before the index moves: the base method asks the overridden isFinished() and would
    // return without finishing the children if the index were already at the end.
    ActionGroup::finish();
    m_index = m_children.size();
}

void ActionChain::setChildren(Children children)
{
    ActionGroup::setChildren(std::move(children));
    m_index = 0;
}

void ActionChain::updateChildren(const ZTime& dt)
{
    if (m_index >= m_children.size())
        return;
    EffectorWidget* current = m_children[m_index].get();
    // Time left over is not handed on: if a child needs 0.1 s and dt is 0.3 s, the next child
    // still waits for the next update. Three children that finish at once therefore take three
    // updates.
    current->update(dt);
    if (current->isFinished())
        ++m_index;
}
