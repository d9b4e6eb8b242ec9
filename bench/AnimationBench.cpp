// 1,000 running effectors updated per frame: widget effectors of five kinds in one group,
// and the same number of leaves in XML action trees under animation controllers.
#include "animation/ActionLoader.h"
#include "animation/AnimationController.h"
#include "animation/EffectorGroup.h"
#include "animation/EffectorWidgetAlpha.h"
#include "animation/EffectorWidgetMove.h"
#include "animation/EffectorWidgetOscillators.h"
#include "animation/ValueActions.h"
#include "core/app/FactoryRegistry.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetTypes.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <memory>
#include <string>

namespace {

constexpr int kEffectors = 1000;
// At 1/60 s a frame, an effector of kLongSeconds would need 60 million updates to finish.
const ZTime kFrame = ZTime::fromSeconds(1.0 / 60.0);
// Long enough that nothing finishes while measured.
constexpr float kLongSeconds = 1.0e6f;

// Builds the widgets and effectors once, outside the timed loop, so that only
// EffectorGroup::update is measured.
void BM_EffectorGroupFrame(benchmark::State& state)
{
    Widget root("root");
    EffectorGroup group;
    for (int i = 0; i < kEffectors; ++i) {
        auto* w = new Widget("w" + std::to_string(i));
        w->setRect(ofRectangle(0, 0, 20, 20));
        // The root owns the widgets and the effectors get raw pointers to them. The root is
        // declared before the group, so the group is destroyed first and no effector outlives its
        // widget.
        root.addOwnedChild(std::unique_ptr<Widget>(w), 100, false);
        // The remainder deals the five kinds out evenly, 200 of each: widget 0 gets an alpha
        // effector, 1 a move, 2 a sine move, 3 a rotation, 4 a scale, 5 an alpha again.
        switch (i % 5) {
        case 0:
            group.add(new EffectorWidgetAlpha(w, 0.0f, kLongSeconds, 0.0f, 1.0f), true);
            break;
        case 1:
            group.add(EffectorWidgetMove::createMoveBy(w, ofPoint(100, 50), &Easing::fullArc, 0.0f, kLongSeconds),
                      true);
            break;
        case 2:
            group.add(new EffectorWidgetMoveSin(w, ofPoint(1, 0.5f), ofPoint(10, 5), ofPoint()), true);
            break;
        case 3: {
            auto* rotate = new ActionRotate();
            rotate->setAngles(0.0f, 350.0f);
            rotate->setDuration(ZTime::fromSeconds(kLongSeconds));
            rotate->setTarget(w);
            group.add(rotate, true);
            break;
        }
        default: {
            auto* scale = new ActionScale();
            scale->setFrom(0.5f);
            scale->setTo(1.0f);
            scale->setDuration(ZTime::fromSeconds(kLongSeconds));
            scale->setTarget(w);
            group.add(scale, true);
            break;
        }
        }
    }
    for (auto _ : state)
        group.update(kFrame);
    state.SetItemsProcessed(state.iterations() * kEffectors);
    // Read after the loop, this shows whether the group still holds all 1,000; a smaller number
    // would mean the later frames had less to do.
    state.counters["effectors"] = static_cast<double>(group.size());
}
BENCHMARK(BM_EffectorGroupFrame)->Unit(benchmark::kMicrosecond);

// 100 controllers, each playing a group of ten leaves on its own panel (1,000 leaves).
void BM_ActionTreesFrame(benchmark::State& state)
{
    // Both registrations come before any panel is loaded, because the XML names its controller and
    // actions by tag.
    registerWidgetTypes();
    registerAnimationFactories(FactoryRegistry::instance());
    // Ten leaves, counting the EfxWait inside the ActionChain and not the chain itself. The item
    // count below relies on this number, so a leaf added or removed here must be matched by the
    // divisor of the loop.
    const std::string panel = R"(<Widget name="p" width="20" height="20">
      <AnimController name="anim"><ActionRepeat><ActionGroup>
        <EfxAlpha from="0" to="1" duration="1000000"/>
        <EfxMove mode="ft" to_x="50" duration="1000000" modifier="sinexpand"/>
        <EfxColor from="ff000000" to="ffffffff" duration="1000000"/>
        <EfxRotate from="0" to="350" duration="1000000"/>
        <EfxScaleXY from_x="0.5" from_y="0.5" duration="1000000"/>
        <EfxAlphaAmp amp="0.2" duration="1000000"/>
        <EfxRotateBy angle="90" duration="1000000"/>
        <EfxWait duration="1000000"/>
        <ActionChain><EfxWait duration="1000000"/></ActionChain>
        <EfxScale from="0.5" duration="1000000"/>
      </ActionGroup></ActionRepeat></AnimController></Widget>)";
    // Parsed once; the 100 panels are all loaded from this same element, so the document has to
    // outlive the loop.
    TiXmlDocument document;
    document.Parse(panel.c_str());
    Widget root("root");
    for (int i = 0; i < kEffectors / 10; ++i) {
        auto w = std::make_unique<Widget>();
        w->loadFromXml("bench.xml", document.RootElement());
        root.addOwnedChild(std::move(w), 100, false);
    }
    // Shown once before timing, which keeps the cost of showing out of the measured frames.
    root.onShow();
    for (auto _ : state)
        root.update(kFrame);
    // Counts leaves, not controllers: 100 panels of ten leaves give 1,000 items a frame, so the
    // rate can be set beside that of the effector group.
    state.SetItemsProcessed(state.iterations() * kEffectors);
}
BENCHMARK(BM_ActionTreesFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
