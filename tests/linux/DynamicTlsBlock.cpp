// A module loaded at run time with a small thread-local variable: glibc gives each thread that
// touches it a block of the heap, as it does for the GL driver's libraries.

extern "C" __attribute__((visibility("default"))) void* dynamicTlsAddress()
{
    static thread_local char block[24];
    return block;
}
