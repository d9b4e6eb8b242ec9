/*
 * Builds a three-step help sequence and walks through it tap by tap. Both setup functions hand
 * three places to build(), which replaces the earlier sequences and painter. startSequence() turns
 * the showing on, onTouch() passes an accepted tap to nextStep(), and draw() paints the step that
 * currentStep() finds. The progress fields are kept apart from the sequences, so a sequence has to
 * be built before it can be started or marked done.
 */
#include "minigames/matchtrix/MatchTrixTut.h"

#include "core/json/Json.h"
#include "core/localization/Localization.h"
#include "render/widgets/AffineTransform2D.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetServices.h"

#include <cmath>

namespace {

// Side of the square a frame points at. The painter aims at its middle, so the arrow meets a point
// 15 units right of and below the place.
constexpr float kFrameSize = 30.0f;

struct StepShape {
    int side;
    float arrowPos;
};
// The three frames: the field from below, the next element from below, the found count from
// above.
constexpr StepShape kShapes[3] = {{2, 0.08f}, {2, 0.88f}, {3, 0.8f}};

// A missing or non-numeric member reads as 0.
float number(const JsonRef& value)
{
    return value.asFloatOr(0.0f);
}

} // namespace

MatchTrixTut::~MatchTrixTut() = default;

void MatchTrixTut::clear()
{
    m_sequences.clear();
    m_frame.reset();
}

void MatchTrixTut::build(const Place (&places)[3])
{
    // The new sequence begins with done false, so names finished earlier must be marked again
    // after a build. The progress fields survive, so a showing of "startup" goes on at the same
    // step with the new places.
    clear();
    m_frame = std::make_unique<TutFrameRender>();
    auto sequence = std::make_unique<MatchTrixTutSequence>();
    sequence->name = kStartup;
    for (int i = 0; i < 3; ++i) {
        MatchTrixTutStep step;
        step.text = Localization::translate(kAnchors[i]);
        step.arrowSide = kShapes[i].side;
        step.arrowPos = kShapes[i].arrowPos;
        step.frameRect = {places[i].x, places[i].y, kFrameSize, kFrameSize};
        step.touchRect = {places[i].x, places[i].y, kFrameSize, kFrameSize};
        sequence->steps.push_back(std::move(step));
    }
    m_sequences[kStartup] = std::move(sequence);
}

void MatchTrixTut::setupFromJson(const std::string& text)
{
    const Json json(text);
    Place places[3];
    for (int i = 0; i < 3; ++i) {
        const JsonRef anchor = json.get(kAnchors[i]);
        places[i] = {number(anchor.get("x")), number(anchor.get("y"))};
    }
    build(places);
}

void MatchTrixTut::setupDefault()
{
    const float w = widgetServices().getVirtualWidth();
    const float h = widgetServices().getVirtualHeight();
    // On a 480 x 320 virtual screen these are (3, 45), (450, 45) and (400, 235); the second square
    // then ends exactly at the right edge.
    const Place places[3] = {{3.0f, 45.0f}, {w - 30.0f, 45.0f}, {w - 80.0f, h - 85.0f}};
    build(places);
}

void MatchTrixTut::draw()
{
    // Looked up by name on each draw instead of being kept, so clearing the sequences during a
    // showing leaves nothing to paint rather than a dangling pointer.
    const MatchTrixTutStep* step = currentStep();
    if (!m_active || step == nullptr || !m_frame)
        return;
    const ofRectangle rect(step->frameRect.x, step->frameRect.y, step->frameRect.width, step->frameRect.height);
    m_frame->draw(step->text, rect, step->arrowSide, step->arrowPos, m_screen);
}

void MatchTrixTut::startSequence(const std::string& name)
{
    if (m_sequences.empty() || m_active)
        return;
    const auto found = m_sequences.find(name);
    if (found == m_sequences.end() || found->second->done)
        return;
    m_current = name;
    m_stepIndex = 0;
    m_active = true;
}

bool MatchTrixTut::onTouch(int x, int y)
{
    if (!m_active)
        return false;
    if (const MatchTrixTutStep* step = currentStep(); step != nullptr && step->touchGated) {
        // The far edges are excluded: with x = 3 and width 30, taps at 3 to 32 pass and 33 is
        // refused.
        const auto& r = step->touchRect;
        if (x < r.x || x >= r.x + r.width || y < r.y || y >= r.y + r.height)
            return false;
    }
    // Also reached when the showing has no current step; the tap is then taken and nextStep() ends
    // the showing.
    nextStep();
    return true;
}

void MatchTrixTut::nextStep()
{
    const auto found = m_sequences.find(m_current);
    // With three steps the index runs 0, 1, 2; the third pass makes it 3, which marks the sequence
    // done. It stays there until the next startSequence(), and currentStep() gives null for it.
    ++m_stepIndex;
    // A sequence that is gone (cleared while showing) ends the showing.
    if (found == m_sequences.end() || m_stepIndex >= static_cast<int>(found->second->steps.size())) {
        if (found != m_sequences.end())
            found->second->done = true;
        m_active = false;
    }
}

void MatchTrixTut::resetProgress()
{
    m_active = false;
    for (auto& [name, sequence] : m_sequences)
        sequence->done = false;
}

std::string MatchTrixTut::doneSequences(const std::string& separator) const
{
    std::string joined;
    for (const auto& [name, sequence] : m_sequences) {
        if (!sequence->done)
            continue;
        if (!joined.empty())
            joined += separator;
        joined += name;
    }
    return joined;
}

void MatchTrixTut::markDone(const std::string& name)
{
    // An unknown name is ignored, not added. Marking does not stop a showing that is already
    // running.
    if (const auto found = m_sequences.find(name); found != m_sequences.end())
        found->second->done = true;
}

const MatchTrixTutSequence* MatchTrixTut::findSequence(const std::string& name) const
{
    const auto found = m_sequences.find(name);
    return found != m_sequences.end() ? found->second.get() : nullptr;
}

const MatchTrixTutStep* MatchTrixTut::currentStep() const
{
    const MatchTrixTutSequence* sequence = findSequence(m_current);
    if (sequence == nullptr || m_stepIndex < 0 || m_stepIndex >= static_cast<int>(sequence->steps.size()))
        return nullptr;
    return &sequence->steps[static_cast<std::size_t>(m_stepIndex)];
}

std::string MatchTrixTut::anchorsJson(Widget& game)
{
    Json json("{}");
    const AffineTransform2D toGame = game.getInverseWorldMatrix();
    for (const char* name : kAnchors) {
        Widget* anchor = game.findChild(name, true);
        // A skipped anchor has no member in the result, so setupFromJson() reads its place back as
        // (0, 0).
        if (anchor == nullptr)
            continue;
        // The anchor's corner goes to world coordinates and from there into the game widget's own,
        // so the result does not depend on where the game widget itself stands.
        const ofPoint origin = toGame.apply(anchor->getWorldMatrix().apply(ofPoint(0.0f, 0.0f, 0.0f)));
        JsonRef member = json.add(name, JsonType::Object);
        // Truncation goes toward zero: 12.9 becomes 12 and -3.7 becomes -3.
        member.add("x", JsonType::Integer).setInt(static_cast<int>(std::trunc(origin.x)));
        member.add("y", JsonType::Integer).setInt(static_cast<int>(std::trunc(origin.y)));
    }
    return json.toString("");
}
