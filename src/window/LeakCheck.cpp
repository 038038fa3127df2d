#include "window/LeakCheck.h"

#if defined(__SANITIZE_ADDRESS__)

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace {

// Marks a loaded DRI driver "never unload".
int pinDriver(dl_phdr_info* info, size_t, void*)
{
    if (info->dlpi_name && std::strstr(info->dlpi_name, "/dri/"))
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

}  // namespace

// LeakSanitizer asks the program for suppressions of its own before it reads any from
// LSAN_OPTIONS. The libraries' blocks that live until the end, as tests/lsan.supp names
// them for the test programs: Mesa's driver keeps the context's buffers, libdbus (opened
// by SDL) its per-process data.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:_dri.so\n"
           "leak:libdbus-1.so\n";
}

// With its own suppressions the game's exit is as silent as any other build's: no table of
// the suppressions that matched.
extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

void LeakCheck::keepDriverNamed()
{
    dl_iterate_phdr(pinDriver, nullptr);
}

#else

void LeakCheck::keepDriverNamed() {}

#endif
