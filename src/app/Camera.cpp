#include "app/Camera.h"

#include <algorithm>
#include <cmath>

#include "physics/Mass.h"
#include "physics/MathHelpers.h"

namespace {

// The scroll ramp: 0 at the inner border of a margin, 1 at the window edge, cubed so the
// inner half of the margin scrolls slowly.
float cubicSpeed(float ramp)
{
    return ramp * ramp * ramp * 4.0f * 6.0f;
}

}  // namespace

Camera& Camera::instance()
{
    static Camera* camera = new Camera();
    return *camera;
}

void Camera::reset()
{
    fovY = 90.0;
    offsetX = 0.0;
    offsetY = -5.0;
    offsetZ = -5.0;
    scrollX = 0.0f;
    scrollY = 0.0f;
}

void Camera::centreOn(double x, double y)
{
    offsetX = -x;
    offsetY = -y;
}

void Camera::move(double dx, double dy, double dz)
{
    offsetX += dx;
    offsetY += dy;
    offsetZ += dz;
}

double Camera::halfExtent() const
{
    const float halfFov = static_cast<float>(fovY * 0.5);
    return std::fabs(offsetZ) * std::tan(degToRad(halfFov));
}

void Camera::update(float dt)
{
    double cx = -(offsetX + dt * scrollX);
    double cy = -(offsetY + dt * scrollY);
    const float h = static_cast<float>(halfExtent());

    // The lower edge of the view never goes below the ground line.
    const double ground = Mass::ground;
    if (cy < ground + h)
        cy = ground + h;

    cornerX = static_cast<float>(cx + h);
    cornerY = static_cast<float>(cy - h);

    offsetX = -cx;
    offsetY = -cy;
}

void Camera::edgeScroll(float px, float py, bool suppress)
{
    scrollX = 0.0f;
    scrollY = 0.0f;
    // Before the window has its size there are no margins to measure.
    if (suppress || windowWidth <= 0 || windowHeight <= 0)
        return;

    const float width = static_cast<float>(windowWidth);
    const float height = static_cast<float>(windowHeight);
    // While a button is held the pointer may be reported far outside the window.
    px = std::clamp(px, 0.0f, width);
    py = std::clamp(py, 0.0f, height);
    const float mx = width * edgeMargin;
    const float my = height * edgeMargin;

    float t = 0.0f;
    if (px >= width - mx)
        t = (width - px) / mx - 1.0f;
    else if (px <= mx)
        t = 1.0f - px / mx;

    float u = 0.0f;
    if (py >= height - my)
        u = 1.0f - (height - py) / my;
    else if (py <= my)
        u = -(1.0f - py / my);

    scrollX = cubicSpeed(t);
    scrollY = cubicSpeed(u);
}
