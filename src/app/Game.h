#pragma once

#include <cstdint>

#include "app/GameSettings.h"
#include "app/GameState.h"

// The application: the world's start, step and clock, which belong to the simulation, and
// the window's start-up and frames, which draw and sound and are defined apart.
class Game {
public:
    static constexpr float maxFrameTime = 0.25f;      // seconds a frame may advance the world
    static constexpr float plainStepLimit = 1.0f / 30;  // seconds a frame may take as one step
    static constexpr float maxSubStep = 1.0f / 60;    // seconds of a sub-step of a longer frame
    // A steady game (--steady) steps the world by whole steps of 1/120 s. The time the
    // frames measured is owed to the world in units of 1/120000 s, so that whole
    // milliseconds add up exactly and every display rate takes the same steps.
    static constexpr float steadyStep = 1.0f / 120;           // seconds of one fixed step
    static constexpr std::int64_t owedPerSecond = 120000;     // units of the owed time
    static constexpr std::int64_t owedPerStep = owedPerSecond / 120;

    static Game& instance();

    // The simulation.

    // The one start of a game, for the window, a replay and a test alike: empties the world
    // (reset), seeds the random stream, builds the start-up tower and shows the title.
    void start(const GameSettings& settings);
    // Empties the world and everything a game holds: no tower, no balls, nothing held, all
    // buttons up, the camera of a new game (its window size stays), the title screen, an
    // empty event queue, no pause, the settings of a plain game (GameSettings{}) and the
    // random stream seeded with its seed, nothing owed. The clock's last reading stays.
    void reset();
    // The world's one step, for the window, a replay without one and the tests: in play,
    // the update (none while paused), then the springs' geometry refreshed as drawing
    // refreshes it. True for a frame of play once started, paused or not; false on the
    // title and instructions screens, whose frames draw no scene.
    bool step(double frameTime);
    // Advances play by dt seconds.
    void update(float dt);
    // A steady game's update: the frame's time (capped as update caps it) is owed to the
    // world, and as many whole fixed steps as it holds are taken; the rest waits for the
    // next frame.
    void updateSteady(double frameTime);
    // The sub-steps update divides a frame of frameTime seconds into (1 for a short frame).
    static int subSteps(float frameTime);
    // Reads the clock: the time since the last reading, wrap-safe. Returns dt.
    double tick(std::uint32_t now);
    // Seconds between the previous frame and this one.
    double getDt() const;

    // The start-up tower: four masses in a trapezoid, then its four sides and two diagonals.
    static void addStartupMasses();
    static void addStartupSprings();

    // The window: defined apart, with the drawing and the sound.

    // The window's start-up: GL state and the world's bounds, a check that the font file
    // opens, then start(settings). The title's picture is read when first drawn; the
    // pictures and the font of play (loadPlay), the sounds and the music follow the first
    // frame. Throws what the font loader throws when the font file cannot be opened.
    void init(const GameSettings& settings);
    // What the title screen does not show: the backdrop and clouds, the tower's, the balls'
    // and the arrow's sprites, and the font's glyphs. The frames load them, once, right
    // after the title's first frame is on the screen, or before any frame that needs them
    // (a frame of play, a note, the records, a replay's label); a program that draws
    // layers itself calls it after init. Throws what the font loader throws.
    void loadPlay();
    // The fixed GL state of every frame: flat shading, back faces culled, depth test
    // with GL_LEQUAL and the sky-blue clear colour. The first step of init.
    static void initGlState();
    // One frame: clock, then the screen or one step of play and its drawing.
    void display();
    // The frame that display runs after reading the clock, for a frame time of the caller's
    // choosing: lets a scripted player (the soak test) run the game on its own clock.
    void frame(double frameTime);
    // Draws the current screen again without advancing anything.
    void redraw();
    // The window's step without drawing: the events turned into sound and popups, the
    // step, then what the window shows of it. For the recorded frames a window replay
    // skips drawing at a fast pace.
    void advance(double frameTime);
    // Turns the events the world queued into sounds and popups, in their order.
    static void present();
    // What the window shows of an update: the height marker turned from the view's new
    // corner toward the tallest mass, the popups advanced by the time the world advanced.
    void showStep();
    // The heads-up display's two lines; public so that a benchmark can time it alone.
    void drawHud();
    // "Paused" in the middle of the view, over everything, while play is paused.
    void drawPaused();

    std::uint32_t lastTick = 0;  // GLUT milliseconds at the previous frame
    std::uint32_t frameMs = 0;   // whole milliseconds since the previous frame
    double dt = 0.0;             // seconds since the previous frame
    float advanced = 0.0f;       // seconds the last update advanced the world (capped)
    bool started = false;        // the per-frame update runs once start-up is done
    bool soundStarted = true;    // the sounds are loaded and the music plays (after frame 1)
    bool playLoaded = false;     // loadPlay has run since init
    bool steady = false;         // the world advances in fixed steps of steadyStep (--steady)
    std::int64_t owed = 0;       // steady: measured time not yet stepped, 1/owedPerSecond s
    int stepsTaken = 0;          // steady: the fixed steps the last frame took
    bool reaimHeldBall = true;   // a held ball follows the view's moves (GameSettings), as started
    // The window's own drawing over every frame, after the screenshot is taken and before
    // the swap (the replay viewer's label and bar); none in play.
    void (*overlay)() = nullptr;

private:
    Game();
    // Clears the window and saves the modelview; drawFrame restores it after the swap.
    void beginFrame();
    // The screen, or a step of play (unless advancing is false) and its scene, then the swap.
    void drawFrame(bool advancing = true);
    // Whether the frame about to be drawn is the title alone, which needs nothing of loadPlay.
    bool titleAlone() const;
    void drawPlay();
    // The tower and the free balls, advanced by one sub-step of dt seconds.
    void stepWorld(float dt);
    // The springs' geometry, refreshed as drawing them refreshes it.
    static void refreshSprings();
};
