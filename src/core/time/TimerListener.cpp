/*
 * Keeps the listener's side of the link to its schedulers, so that destroying it removes its
 * timers from each of them.
 */
#include "core/time/TimerListener.h"

#include "core/time/SchedulerTime.h"

#include <algorithm>

TimerListener::~TimerListener()
{
    // remove() calls detach(), which shrinks the list: take it first.
    const std::vector<SchedulerTime*> schedulers = std::move(m_schedulers);
    m_schedulers.clear();
    for (SchedulerTime* scheduler : schedulers)
        scheduler->remove(this);
}

void TimerListener::attach(SchedulerTime* scheduler)
{
    // Listed once per scheduler, matching the single timer a scheduler holds per listener.
    if (std::find(m_schedulers.begin(), m_schedulers.end(), scheduler) == m_schedulers.end())
        m_schedulers.push_back(scheduler);
}

void TimerListener::detach(SchedulerTime* scheduler)
{
    std::erase(m_schedulers, scheduler);
}
