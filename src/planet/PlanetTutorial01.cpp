/*
 * Runs a tutorial that ends either by a timer or by counting finished shower events. onStart
 * subscribes to both sources and onStop undoes both. Whichever source is satisfied first calls
 * finish, which marks the tutorial and posts the event the second tutorial listens for. The count
 * travels with the tutorial's saved state.
 */
#include "planet/PlanetTutorial01.h"

#include "VimbleYorn/ProductServices.h"
#include "core/events/EventBus.h"
#include "core/text/NumberUtils.h"
#include "core/text/OfUtils.h"
#include "core/time/SchedulerTime.h"
#include "progress/tutorial/TurorialMng.h"

#include <tinyxml.h>

#include <cstdint>
#include <limits>

namespace {

constexpr char kShowerFinish[] = "e_shower_finish";
constexpr char kCountAttribute[] = "elementShowedCount";

} // namespace

PlanetTutorial01::PlanetTutorial01() : ATutorial("Planet", kId)
{
}

void PlanetTutorial01::onStart()
{
    listen(kShowerFinish);
    if (SchedulerTime* scheduler = ProductServices::instance().getScheduler())
        scheduler->add(this, 0, kWaitSeconds);
}

void PlanetTutorial01::onStop()
{
    unlistenAll();
    if (SchedulerTime* scheduler = ProductServices::instance().getScheduler())
        scheduler->remove(this);
}

void PlanetTutorial01::save(TiXmlElement* element) const
{
    ATutorial::save(element);
    element->SetAttribute(kCountAttribute, m_elementShowedCount);
}

void PlanetTutorial01::load(const TiXmlElement* element)
{
    ATutorial::load(element);
    // Cleared before the attribute is looked at, so a missing or bad value leaves 0 and not the
    // count of an earlier load.
    m_elementShowedCount = 0;
    const char* text = element->Attribute(kCountAttribute);
    if (text == nullptr)
        return;
    bool ok = false;
    const long value = parseLong(text, ok);
    // The range is tested on the long, before the cast to int below could change the value.
    if (!ok || value < 0 || value > std::numeric_limits<int>::max()) {
        ofLog(OF_ERROR, "Tutorials file %s: tutorial \"%s\" has \"%s\"=\"%s\", not a count; read as 0.",
              TurorialMng::kSaveFile, kId, kCountAttribute, text);
        return;
    }
    m_elementShowedCount = static_cast<int>(value);
}

void PlanetTutorial01::resetStarted()
{
    ATutorial::resetStarted();
    m_elementShowedCount = 0;
}

bool PlanetTutorial01::processEvent(Event* event)
{
    if (event == nullptr || event->name != kShowerFinish || isComplete())
        return false;
    // The cinema's flag is set in shower mode; those sequences do not count.
    const std::int32_t* shower = event->paramAs<std::int32_t>();
    if (shower != nullptr && *shower != 0)
        return false;
    // The test sees the count from before the increment: the first sequence finds 0 and only
    // raises it to 1, the second finds 1 and finishes.
    if (m_elementShowedCount++ >= 1)
        finish();
    return false;
}

void PlanetTutorial01::onTimer(const ZTime& elapsed)
{
    // The events may have completed the tutorial already; without this test "e_show_tut_02" would
    // be posted a second time.
    if (!isComplete())
        finish();
}

void PlanetTutorial01::finish()
{
    markStarted();
    dispatchNamedEvent("e_show_tut_02", this);
}
