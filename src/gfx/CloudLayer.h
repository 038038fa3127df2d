#pragma once

// Thin horizontal cloud bands every 10 meters from 25 up to 115, just in front of the
// tower plane.
class CloudLayer {
public:
    static CloudLayer& instance();

    // Takes the scenery's cloud sprite when it is built, or builds one of its own.
    void loadSprite();
    void draw();

    int sprite = 0;        // display list of the cloud picture
    float baseY = 25.0f;   // height of the lowest band, meters

private:
    CloudLayer() = default;
    void drawBand(float bandY);
};
