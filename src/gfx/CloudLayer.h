#pragma once

// Thin horizontal cloud bands every 10 meters from 25 up to 115, just in front of the
// tower plane.
class CloudLayer {
public:
    static CloudLayer& instance();

    void loadSprite();
    void draw();

    int sprite = 0;        // display list of the cloud picture (a texture of its own)
    float baseY = 25.0f;   // height of the lowest band, meters

private:
    CloudLayer() = default;
    void drawBand(float bandY);
};
