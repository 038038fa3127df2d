#pragma once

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
