#include "physics/MathHelpers.h"

#include <cstdlib>
#include <ctime>

namespace {

bool seeded = false;  // true once the generator has been seeded

// Both random helpers share one seeding: the first call of either seeds with the time.
int nextRandom()
{
    if (!seeded) {
        std::srand(static_cast<unsigned>(std::time(nullptr)));
        seeded = true;
    }
    return std::rand();
}

}  // namespace

double distanceSquared(double x1, double y1, double x2, double y2)
{
    const double dx = x1 - x2;
    const double dy = y1 - y2;
    return dx * dx + dy * dy;
}

double radToDeg(double r)
{
    return r * 180.0f * 0.3183098861837907;
}

double degToRad(double d)
{
    return d * 0.017453292519943295;
}

int randomInt(int n)
{
    if (n <= 0)
        return 0;
    return nextRandom() % n;
}

float randomFraction(float s)
{
    return static_cast<float>(nextRandom() % 10000) * 0.0001f * s;
}

void seedRandom(unsigned seed)
{
    std::srand(seed);
    seeded = true;
}
