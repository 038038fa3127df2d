// The sound libraries are opened when the sound starts; every function the game calls must
// be found, and a machine without them gets one reason, not a crash.
#include <gtest/gtest.h>

#include <string>

#include "audio/SoundLibrary.h"

TEST(SoundLibraryTest, EveryFunctionIsFoundOrTheReasonIsGiven)
{
    struct Case {
        const char* name;
        const char* mixer;
        const char* sdl;
        bool opens;
        const char* why;  // a part of the reason, when it does not open
    };
    const Case cases[] = {
        {"the installed libraries", SoundLibrary::mixerName, SoundLibrary::sdlName, true, ""},
        {"no mixer", "libquorbel-no-such-mixer.so.0", SoundLibrary::sdlName, false, "libquorbel-no-such-mixer.so.0"},
        {"no SDL", SoundLibrary::mixerName, "libquorbel-no-such-sdl.so.0", false, "libquorbel-no-such-sdl.so.0"},
        {"a library that is not the mixer", "libm.so.6", SoundLibrary::sdlName, false,
         "no Mix_OpenAudio in the sound library"},
    };
    for (const Case& c : cases) {
        SoundLibrary::Calls calls;
        std::string why;
        EXPECT_EQ(SoundLibrary::openFrom(c.mixer, c.sdl, SoundLibrary::alsaName, calls, why), c.opens) << c.name;
        if (c.opens) {
            EXPECT_EQ(why, "") << c.name;
            EXPECT_NE(calls.Mix_OpenAudio, nullptr) << c.name;
            EXPECT_NE(calls.snd_lib_error_set_handler, nullptr) << c.name;
            EXPECT_NE(calls.Mix_MusicDuration, nullptr) << c.name;
        } else {
            EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
            EXPECT_EQ(calls.Mix_OpenAudio, nullptr) << c.name << ": nothing half found is kept";
        }
    }
    // The game's own opening finds them all, once.
    ASSERT_TRUE(SoundLibrary::open()) << SoundLibrary::error();
    EXPECT_NE(SoundLibrary::calls().Mix_PlayChannel, nullptr);
}
