#pragma once

#include <cstdint>

// Which screen the frames show. Only mouse presses move it on, and never back.
enum GameState {
    Title = 0,
    Instructions = 1,
    Playing = 2,
};

// The current screen; any value other than Title and Instructions shows play.
extern int gameState;

// The application: start-up, the frame clock and one frame per display callback.
class Game {
public:
    static constexpr float maxFrameTime = 0.25f;      // seconds a frame may advance the world
    static constexpr float plainStepLimit = 1.0f / 30;  // seconds a frame may take as one step
    static constexpr float maxSubStep = 1.0f / 60;    // seconds of a sub-step of a longer frame

    static Game& instance();

    // Start-up: GL state, scenery, the start-up tower and font; the sounds and the music
    // follow the first frame.
    bool init();
    // What init does to the world, without GL, sound or GLUT: the scenery's bounds, the
    // start-up tower and the tower the balls climb. For a replay checked without a window.
    void initHeadless();
    // The fixed GL state of every frame: flat shading, back faces culled, depth test
    // with GL_LEQUAL and the sky-blue clear colour. The first step of init.
    static void initGlState();
    // One frame: clock, then the screen or one step of play and its drawing.
    void display();
    // The frame that display runs after reading the clock, for a frame time of the caller's
    // choosing: lets a scripted player (the soak test) run the game on its own clock.
    void frame(double frameTime);
    // What frame does to the world, without drawing: the update of play and the springs'
    // geometry refreshed as drawing would. For a replay without a window, and for the
    // recorded frames a replay skips drawing at a fast pace.
    void step(double frameTime);
    // Draws the current screen again without advancing anything.
    void redraw();
    // Advances play by dt seconds.
    void update(float dt);
    // The sub-steps update divides a frame of frameTime seconds into (1 for a short frame).
    static int subSteps(float frameTime);
    // Seconds between the previous frame and this one.
    double getDt() const { return dt; }

    // The start-up tower: four masses in a trapezoid, then its four sides and two diagonals.
    static void addStartupMasses();
    static void addStartupSprings();

    // Reads the clock: the time since the last reading, wrap-safe. Returns dt.
    double tick(std::uint32_t now);

    std::uint32_t lastTick = 0;  // GLUT milliseconds at the previous frame
    std::uint32_t thisTick = 0;  // GLUT milliseconds at this frame
    std::uint32_t frameMs = 0;   // whole milliseconds since the previous frame
    double dt = 0.0;             // seconds since the previous frame
    bool started = false;        // the per-frame update runs once start-up is done
    bool soundStarted = true;    // the sounds are loaded and the music plays (after frame 1)

    // The heads-up display's two lines; public so that a benchmark can time it alone.
    void drawHud();

private:
    Game();
    static void setWorldBounds();
    // Clears the window and saves the modelview; drawFrame restores it after the swap.
    void beginFrame();
    // The screen, or a step of play (unless advance is false) and its scene, then the swap.
    void drawFrame(bool advance = true);
    void drawPlay();
    // The tower and the free balls, advanced by one sub-step of dt seconds.
    void stepWorld(float dt);
};
