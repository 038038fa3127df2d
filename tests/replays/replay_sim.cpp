// A headless replay checker built from the simulation library alone: the same
// `--replay FILE --headless` as the game, with no window, drawing or sound library linked.
// check_replay.sh runs it over the corpus, and check_sim_links.sh checks what it links.
#include <cstdio>
#include <cstring>

#include "replay/ReplayPlayer.h"

int main(int argc, char** argv)
{
    if (argc != 4 || std::strcmp(argv[1], "--replay") != 0 || std::strcmp(argv[3], "--headless") != 0) {
        std::fprintf(stderr, "usage: %s --replay FILE --headless\n", argv[0]);
        return 2;
    }
    ReplayPlayer player;
    if (!player.open(argv[2])) {
        std::fprintf(stderr, "quorbel: %s\n", player.error().c_str());
        return ReplayPlayer::unusable;
    }
    return player.runHeadless(stdout, stderr);
}
