#include "linux/QuitSignal.h"

#include "linux/HostShell.h"

#include <csignal>

namespace host {

namespace {

void onQuitSignal(int number)
{
    // Only lock-free atomics are touched here; outside the loop the default action runs.
    if (!requestShellExit(0)) {
        std::signal(number, SIG_DFL);
        std::raise(number);
    }
}

} // namespace

void installQuitSignals()
{
    struct sigaction action = {};
    action.sa_handler = &onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(number, &action, nullptr);
}

} // namespace host
