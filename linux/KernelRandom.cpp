/*
 * Loops over getrandom until the buffer is full, since one call may return fewer bytes than asked
 * or be interrupted by a signal.
 */
#include "linux/KernelRandom.h"

#include <cerrno>
#include <sys/random.h>

namespace host {

bool kernelRandomBytes(unsigned char* out, std::size_t size)
{
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::getrandom(out + filled, size - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace host
