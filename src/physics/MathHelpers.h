#pragma once

#include <cstdint>

// Small shared helpers of the simulation: squared distances, angle conversion and the
// game's one pseudo-random stream.

// (x1 - x2)^2 + (y1 - y2)^2. Searches compare squared distances and never take the root.
double distanceSquared(double x1, double y1, double x2, double y2);

// Radians to degrees: times 180 (single precision) and times 1/pi (double precision).
double radToDeg(double r);

// Degrees to radians: times pi/180 (double precision).
double degToRad(double d);

// The next value of the standard generator modulo n; 0 when n <= 0.
int randomInt(int n);

// (next value modulo 10000) * 0.0001 * s: from 0 to 0.9999 * s in steps of 0.0001 * s.
float randomFraction(float s);

// Seeds the shared generator as if it had been seeded by time; lets tests fix the
// sequence. Any later call of randomInt or randomFraction then uses this seed.
void seedRandom(unsigned seed);

// The random stream's whole state: what a digest of the world covers and a copy of the
// world keeps, so that the stream goes on from a restored copy as it went on from there.
struct RandomState {
    std::uint32_t ring[31] = {};  // the generator's last 31 values
    int next = 0;                 // where the next value is written in ring
    bool seeded = false;          // seeded yet (the first draw seeds it by the time)
};
RandomState randomState();
void setRandomState(const RandomState& state);
