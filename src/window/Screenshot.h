#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <vector>

// F12: the game's view as a PNG picture. The square the game is drawn in is read back
// from the framebuffer, without the bars beside it, and written under a new name with the
// date and time into the screenshot folder (SaveFolders). Taking one changes nothing in
// the game, so a recording leaves the key out.
class Screenshot {
public:
    // Reads the view's square from the buffer (GL_BACK before the swap):
    // RGB, rows from the top down; side is set to the square's side in pixels.
    static std::vector<std::uint8_t> readSquare(GLenum buffer, int& side);
    // Saves the square of buffer into folder. Returns the new file's path, or "" with
    // error set.
    static std::string save(GLenum buffer, const std::string& folder, std::string& error);
    // What F12 does: asks for the next frame to be saved. The picture is read from the
    // frame as it is drawn, before the swap: what a window shows after a swap cannot be
    // read back everywhere.
    static void request() { asked = true; }
    // Called by each frame just before its swap: if asked, saves the frame into the
    // screenshot folder, then says where on the screen, or why not on the screen and in
    // one line on stderr. The game goes on either way.
    static void takeIfAsked();

private:
    static bool asked;  // F12 was pressed since the last frame
};
