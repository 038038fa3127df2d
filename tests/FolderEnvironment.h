#pragma once

#include <map>
#include <string>

#include "window/SaveFolders.h"

namespace testfolders {

// The lookup of a test's own environment, in place of the process's.
inline SaveFolders::Environment lookupIn(const std::map<std::string, std::string>& env)
{
    return [&env](const char* name) -> const char* {
        const auto found = env.find(name);
        return found == env.end() ? nullptr : found->second.c_str();
    };
}

}  // namespace testfolders
