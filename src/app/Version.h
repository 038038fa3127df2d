#pragma once

// The game's version, "1.0.0": what --version shows and what a recording carries.
const char* gameVersion();
