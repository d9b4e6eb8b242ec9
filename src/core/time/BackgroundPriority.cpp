#include "core/time/BackgroundPriority.h"

#include <cerrno>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

void runBehindFrames()
{
    // The batch class keeps the nice value; it is set after, as a policy change may reset it.
    sched_param param{};
    param.sched_priority = 0;
    (void)::pthread_setschedparam(::pthread_self(), SCHED_BATCH, &param);
    // Never above where it was: a game started with a higher nice keeps it.
    const auto self = static_cast<id_t>(::gettid());
    errno = 0;
    const int now = ::getpriority(PRIO_PROCESS, self);
    if (errno == 0 && now < kBackgroundNice)
        (void)::setpriority(PRIO_PROCESS, self, kBackgroundNice);
}
