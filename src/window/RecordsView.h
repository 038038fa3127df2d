#pragma once

#include <memory>
#include <string>
#include <vector>

class HallOfFame;
class VerifyRun;

// The hall of fame over the title screen (h): the best verified games of the replays
// folder in the game's font, a row each. It opens at once with what the cache knows; the
// other files are verified in child processes in the background and fill in as they come,
// polled once a frame without waiting. It is the window's own, like F11: nothing of it is
// recorded, and the title under it stays as it was.
class RecordsView {
public:
    static constexpr float rowsTop = 660.0f;     // the first row's baseline, the view's pixels from below
    static constexpr float rowHeight = 30.0f;
    static constexpr float left = 40.0f;          // the table's sides
    static constexpr float right = 760.0f;

    static RecordsView& instance();

    // Scans the replays folder and starts verifying what the cache does not know.
    void open();
    void close();
    bool shown() const { return isShown; }
    // Takes in what the background has verified since the last frame.
    void poll();
    // Files are still being verified.
    bool busy() const;
    // Draws the table over the screen, in the view's 800 x 800 pixels; nothing when closed.
    void draw();
    // The ranked row under the game's position (x, y from the view's top left), or -1.
    int rowAt(int x, int y) const;
    // The file of a ranked row; "" when there is none.
    std::string pathOf(int row) const;
    // The table's lines as drawn: a heading, a line per ranked game (its fields split by
    // tabs), a line of what is still being verified or left apart.
    std::vector<std::string> lines() const;

private:
    RecordsView();
    ~RecordsView();

    bool isShown = false;
    std::unique_ptr<VerifyRun> run;
    std::unique_ptr<HallOfFame> fame;
};
