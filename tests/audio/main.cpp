// Test program for the sound: real SDL2_mixer on SDL's dummy or disk audio driver. Each test
// opens the sound device itself, so this main only makes sure nothing reaches the speakers.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // ctest chooses the dummy driver; a run by hand must not play through the machine's card.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
