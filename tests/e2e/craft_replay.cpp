// Writes a crafted recording for the end-to-end tests (and for timing by hand): a steady
// game's pile of balls, then frames of 0 ms, then frames that hold a ball and move it as
// often as the longest frame allows (testcrafted::craftPile).
//
//   quorbel_craft_replay FILE PRESSES HELD-MOVES [TAIL-BYTES [HELD-FRAMES]]
#include <cstdio>
#include <cstdlib>

#include "../CraftedReplays.h"

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 6) {
        std::fprintf(stderr, "usage: %s FILE PRESSES HELD-MOVES [TAIL-BYTES [HELD-FRAMES]]\n", argv[0]);
        return 2;
    }
    testcrafted::PileRecipe recipe;
    recipe.presses = std::atoi(argv[2]);
    recipe.heldMoves = std::atoi(argv[3]);
    if (argc >= 5)
        recipe.tailBytes = std::strtoull(argv[4], nullptr, 10);
    if (argc == 6)
        recipe.heldFrames = std::atoi(argv[5]);
    const std::uint64_t bytes = testcrafted::craftPile(argv[1], recipe);
    std::printf("%s: %llu bytes, %d tower masses, %d springs\n", argv[1], static_cast<unsigned long long>(bytes),
                towerMasses.count(), towerSprings.count());
    return bytes > 0 ? 0 : 1;
}
