#include "physics/MathHelpers.h"

#include <cstdint>
#include <ctime>

namespace {

// The standard library's generator (glibc's rand: an additive lagged Fibonacci generator
// of lags 3 and 31 seeded by a multiplicative congruential one), kept here so that only
// the game draws from it: a library that calls rand() in the window would otherwise
// shift the game's sequence and a recorded game could not be replayed without it.
class GlibcRandom {
public:
    void reseed(unsigned s)
    {
        std::int32_t word = s == 0 ? 1 : static_cast<std::int32_t>(s);
        std::uint32_t r[lagLong + 3];
        r[0] = static_cast<std::uint32_t>(word);
        for (int i = 1; i < lagLong; ++i) {
            // 16807 * word mod (2^31 - 1) by Schrage's method, as the library computes it.
            const std::int32_t hi = word / 127773;
            const std::int32_t lo = word % 127773;
            word = 16807 * lo - 2836 * hi;
            if (word < 0)
                word += 2147483647;
            r[i] = static_cast<std::uint32_t>(word);
        }
        for (int i = lagLong; i < lagLong + 3; ++i)
            r[i] = r[i - lagLong];
        for (int i = 0; i < lagLong; ++i)
            ring[i] = r[i + 3];
        next = 0;
        // The library throws away the first 310 values after seeding.
        for (int i = 0; i < 310; ++i)
            nextValue();
    }

    int nextValue()
    {
        // ring holds the last 31 values; ring[next] is the one 31 back, 3 back is 28 on.
        const std::uint32_t value = ring[next] + ring[(next + lagLong - lagShort) % lagLong];
        ring[next] = value;
        next = (next + 1) % lagLong;
        return static_cast<int>(value >> 1);
    }

    void save(RandomState& state) const
    {
        for (int i = 0; i < lagLong; ++i)
            state.ring[i] = ring[i];
        state.next = next;
    }

    void restore(const RandomState& state)
    {
        for (int i = 0; i < lagLong; ++i)
            ring[i] = state.ring[i];
        next = ((state.next % lagLong) + lagLong) % lagLong;
    }

    static constexpr int lagLong = 31;

private:
    static constexpr int lagShort = 3;
    std::uint32_t ring[lagLong] = {};
    int next = 0;
};

GlibcRandom generator;
bool seeded = false;  // true once the generator has been seeded

// Both random helpers share one seeding: the first call of either seeds with the time.
int nextRandom()
{
    if (!seeded) {
        generator.reseed(static_cast<unsigned>(std::time(nullptr)));
        seeded = true;
    }
    return generator.nextValue();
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
    generator.reseed(seed);
    seeded = true;
}

RandomState randomState()
{
    RandomState state;
    generator.save(state);
    state.seeded = seeded;
    return state;
}

void setRandomState(const RandomState& state)
{
    generator.restore(state);
    seeded = state.seeded;
}
