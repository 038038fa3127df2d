#pragma once

// Which screen the frames show. Only mouse presses move it on, and never back.
enum GameState {
    Title = 0,
    Instructions = 1,
    Playing = 2,
};

// The current screen; any value other than Title and Instructions shows play.
extern int gameState;

// Play stands still (p or Escape): no physics, no building, no scrolling or zoom, until
// the next p or Escape. Only ever true in play.
extern bool gamePaused;
