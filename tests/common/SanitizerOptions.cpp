// The sanitizer build's settings, carried by every test program itself, so that CTest, the runs
// that list a program's tests and a program started by hand behave alike: stop at the first
// fault of either sanitizer, check for leaks at exit, and skip the system libraries' own leaks
// listed in tests/lsan.supp. Settings in the environment still come on top of these.
#if defined(__SANITIZE_ADDRESS__)
#define TT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TT_ASAN 1
#endif
#endif

#ifdef TT_ASAN
extern "C" {
const char *__asan_default_options()
{
    return "detect_leaks=1";
}

const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

const char *__lsan_default_options()
{
    return "suppressions=" TT_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
}
#endif
