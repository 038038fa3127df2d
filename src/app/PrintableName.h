#pragma once

#include <string>

// A file name as the game prints it on the terminal or the screen: control characters,
// bytes that are not UTF-8 and backslashes are written as \xNN escapes (a backslash as
// \\), so a name cannot move the cursor, change colours or fake another line.
class PrintableName {
public:
    static std::string of(const std::string& name);
};
