/*
 * Supplies the version string, "unknown" when the build defines no QUORBEL_VERSION.
 */
#include "app/Version.h"

#ifndef QUORBEL_VERSION
#define QUORBEL_VERSION "unknown"
#endif

const char* gameVersion()
{
    return QUORBEL_VERSION;
}
