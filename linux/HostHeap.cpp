/*
 * Pins two glibc malloc thresholds for the whole process, in bytes.
 */
#include "linux/HostHeap.h"

#include <malloc.h>

namespace host {

void configureHeap()
{
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
}

} // namespace host
