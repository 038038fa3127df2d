// Writes a crafted recording for the end-to-end tests: a steady game's pile of balls, then
// one frame that holds a ball and moves it as often as the longest frame allows.
//
//   quorbel_craft_replay FILE PRESSES HELD-MOVES
#include <cstdio>
#include <cstdlib>

#include "../CraftedReplays.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FILE PRESSES HELD-MOVES\n", argv[0]);
        return 2;
    }
    testcrafted::PileRecipe recipe;
    recipe.presses = std::atoi(argv[2]);
    recipe.heldMoves = std::atoi(argv[3]);
    const std::uint64_t bytes = testcrafted::craftPile(argv[1], recipe);
    std::printf("%s: %llu bytes, %d tower masses, %d springs\n", argv[1], static_cast<unsigned long long>(bytes),
                towerMasses.count(), towerSprings.count());
    return bytes > 0 ? 0 : 1;
}
