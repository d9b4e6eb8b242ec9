// ThreadSanitizer reports inside Mesa's software rasteriser: its worker threads and fences are
// synchronised in ways the sanitizer cannot see (the driver is not instrumented). Linked into
// the test programs that draw; every other report still fails the run.
#if defined(__SANITIZE_THREAD__)
#define VY_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VY_THREAD_SANITIZER 1
#endif
#endif

#ifdef VY_THREAD_SANITIZER
extern "C" const char* __tsan_default_suppressions()
{
    return "race:swrast_dri.so\n";
}
#endif
