#pragma once

#include <vector>

#include "gfx/Sprite.h"

// Many sprites drawn as one run of quads. A sprite that Sprite::build made is a unit square
// of one texture, so a row of them (the springs of a tower, its masses, the free balls)
// needs no display list call and no matrix of its own each: the batch places every square
// itself and hands GL all the squares of one texture between a single glBegin and glEnd,
// in the order they were added, so later ones still lie on top. Of each square it draws
// only the part where the picture is not wholly transparent: the rest would only be
// sampled and thrown away by the alpha test. A square wholly outside the view is left out
// (the clipper would throw all of it away), and the rest go to GL as one vertex array per
// run, not a call per vertex. Any other display list is called as before, under its own
// matrix.
//
// Between the first add and finish (or the batch's end) no GL call other than the batch's
// own may be made. Needs the sprite drawing state (Sprite::beginBatch).
class SpriteBatch {
public:
    SpriteBatch() = default;
    ~SpriteBatch() { finish(); }
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    // Sprite `list` in colour (r, g, b, a), centred on (x, y), sx wide and sy high: as
    // glTranslatef(x, y, 0), glScalef(sx, sy, 1), glCallList(list).
    void add(int list, const float* rgba, float x, float y, float sx, float sy);
    // The same, turned by `degrees` about its centre before it is placed: as
    // glTranslatef(x, y, 0), glRotatef(degrees, 0, 0, 1), glScalef(sx, sy, 1), glCallList.
    void addTurned(int list, const float* rgba, float x, float y, float degrees, float sx, float sy);
    // Ends the run of quads, if one is open.
    void finish();

private:
    // Opens a run for the texture of `list`; false when the list is not a plain sprite.
    bool openFor(int list);
    // Draws the list the old way, under a matrix of its own.
    void callList(int list, const float* rgba, float x, float y, const float* degrees, float sx, float sy);
    // Adds the visible part of one square: centre (x, y), the square's right edge one axis
    // (ax, ay) and its upper edge the other (bx, by) away from its left and lower edges.
    void quad(const float* rgba, float x, float y, float ax, float ay, float bx, float by) const;

    // One corner of a square as the vertex array holds it.
    struct Vertex {
        float s, t;
        float rgba[4];
        float x, y;
    };
    // The corners of the open run, shared by every batch (only one run is open at a time)
    // so that a frame allocates nothing once the largest run has been seen.
    static std::vector<Vertex>& corners();
    // Whether no part of the square with these corners can reach the view.
    bool outsideView(const float* xs, const float* ys) const;

    bool open = false;        // a run is open
    int openList = 0;         // the list whose picture the open run draws
    Sprite::Picture picture;  // of openList
    float clip[16] = {};      // projection times modelview when the run opened, column-major
};
