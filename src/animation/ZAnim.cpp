/*
 * Plays keyframe animations read from XML. Each animation passes its own clock to its targets, and
 * each target picks the keyframes around that time and applies the earlier one to its widget,
 * blending towards the later. Call load first, then rewind to find the widgets, then start; start
 * alone leaves the targets unresolved.
 */
#include "animation/ZAnim.h"

#include "animation/ZAniFrame.h"
#include "core/app/FactoryRegistry.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlReaders.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetServices.h"

#include <tinyxml.h>

#include <algorithm>

namespace {

constexpr double kStepMs = 1000.0 / 30.0;

// A child made by tag; one of another kind is made and discarded.
template <class T> std::unique_ptr<T> createChild(const TiXmlElement* child)
{
    return child->Value() ? createByName<T>(FactoryRegistry::instance(), child->Value()) : nullptr;
}

} // namespace

ZTarget::ZTarget() = default;
ZTarget::~ZTarget() = default;

void ZTarget::load(const TiXmlElement* element)
{
    if (!element)
        return;
    m_path = getAttrString(element, "name", "");
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (auto frame = createChild<ZAniFrame>(child)) {
            frame->load(child);
            addFrame(std::move(frame));
        }
    }
}

bool ZTarget::addFrame(std::unique_ptr<ZAniFrame> frame)
{
    if (!frame)
        return false;
    // The time is read once as the key, so it must be set before this call. Of two keyframes with
    // equal times the first stays.
    const double key = frame->time.milliseconds();
    return m_frames.emplace(key, std::move(frame)).second;
}

void ZTarget::resetFrames()
{
    for (auto& entry : m_frames)
        entry.second->reset();
}

void ZTarget::resolve()
{
    m_target.reset();
    std::vector<std::string> pieces;
    splitString(pieces, m_path, " /,", true);
    // A path without pieces resolves to the layout itself.
    Widget* widget = widgetServices().getCurrentLayout();
    for (const std::string& piece : pieces) {
        if (!widget)
            break;
        widget = widget->findChild(piece, true);
    }
    m_target.reset(widget);
}

void ZTarget::update(ZTime t)
{
    // upper_bound skips a key equal to t, so a keyframe applies from its exact time. With keys 0,
    // 500 and 1000, t = 750 gives prev 500 and progress 0.5. Before the first key nothing is
    // applied; past the last, progress stays 0 with no next frame.
    auto next = m_frames.upper_bound(t.milliseconds());
    if (next == m_frames.begin())
        return;
    auto prev = std::prev(next);
    float progress = 0.0f;
    const ZAniFrame* nextFrame = nullptr;
    if (next != m_frames.end()) {
        nextFrame = next->second.get();
        const double span = next->first - prev->first;
        progress = static_cast<float>(std::clamp((t.milliseconds() - prev->first) / span, 0.0, 1.0));
    }
    prev->second->apply(m_target.get(), progress, nextFrame);
}

ZAnim::~ZAnim() = default;

void ZAnim::load(const TiXmlElement* element)
{
    if (!element)
        return;
    m_name = getAttrString(element, "name", "");
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (auto target = createChild<ZTarget>(child)) {
            target->load(child);
            m_targets.push_back(std::move(target));
        }
    }
}

void ZAnim::update(ZTime elapsed)
{
    double remaining = elapsed.milliseconds();
    // 50 ms runs as steps of 33.3 and 16.7, so a long frame passes through the times between. Zero
    // elapsed time updates no target.
    while (remaining > 0.0) {
        const double step = remaining > kStepMs ? kStepMs : remaining;
        remaining -= step;
        m_time = m_time + ZTime::fromMilliseconds(step);
        for (auto& target : m_targets)
            target->update(m_time);
    }
}

void ZAnim::start()
{
    m_time = ZTime::zero;
    for (auto& target : m_targets)
        target->resetFrames();
}

void ZAnim::rewind()
{
    for (auto& target : m_targets)
        target->resolve();
    m_time = ZTime::zero;
}
