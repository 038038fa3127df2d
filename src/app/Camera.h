#pragma once

// The view: the world plane z = 0 seen head-on through a 90-degree perspective, from a
// camera that moves parallel to the plane. It scrolls when the pointer lingers near a
// window edge, zooms on request and never lets the view sink below the ground.
class Camera {
public:
    static constexpr int windowSize = 800;      // the view's side in the game's units (window pixels at 800 x 800)
    // The nearest clouds are 1.4 m from the eye at the start, so 5 cm clips nothing the
    // player sees. A nearer plane leaves the depth buffer too coarse, once zoomed out, to
    // keep the far clouds 1 mm behind the tower from showing through it.
    static constexpr double nearPlane = 0.05;   // meters in front of the camera
    static constexpr double farPlane = 200.0;
    static constexpr float edgeMargin = 0.2f;   // share of the window that scrolls at each edge

    static Camera& instance();

    // The view of a new game: centred on (0, 5), 5 meters away, not scrolling. The window
    // size stays what the window made it.
    void reset();
    // GLUT reshape (drawn by the window): the view fills the largest centred square of the window, and a window
    // of another size than the game's is asked, once per size, for the game's size.
    void reshape(int width, int height);
    // Loads the view transform into the current (modelview) matrix (drawn by the window).
    void apply();
    void move(double dx, double dy, double dz);
    // Puts the camera over world point (x, y) at its distance; the next update holds the
    // view above the ground as ever.
    void centreOn(double x, double y);
    // Half the side of the visible square at the plane z = 0, meters.
    double halfExtent() const;
    double getOffsetX() const { return offsetX; }
    double getOffsetY() const { return offsetY; }
    // Scrolls by the edge velocities, holds the view above the ground and notes the
    // view's lower-right corner, where the height marker points from.
    void update(float dt);
    // Sets the scroll velocities from the pointer's window position (pixels).
    void edgeScroll(float px, float py, bool suppress);

    int windowWidth = 0;    // the game's units; 800 from the first reshape on
    int windowHeight = 0;
    double fovY = 90.0;     // vertical field of view, degrees
    double offsetX = 0.0;   // negated camera x, meters
    double offsetY = -5.0;  // negated camera y, meters
    double offsetZ = -5.0;  // negated distance of the camera from the plane, meters
    float scrollX = 0.0f;   // edge-scroll velocity, meters per second
    float scrollY = 0.0f;
    float cornerX = 0.0f;   // the view's lower-right corner after the last update, meters
    float cornerY = 0.0f;

private:
    Camera() = default;
};
