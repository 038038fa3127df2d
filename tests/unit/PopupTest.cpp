// Popups: the grow, wobble and fade sequence, removal from the list and the text made once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "text/PopupList.h"

namespace {

// One sixteenth of a second is exact in binary, so timers built from it compare exactly: 0.15 s of
// growth spans parts of three updates, the 0.5 s wobble spans exactly eight and the 0.25 s fade
// exactly four.
constexpr float frameTime = 1.0f / 16.0f;

// The list is process-wide; each test starts from an empty one.
class PopupListTest : public testing::Test {
protected:
    // PopupList is a process-wide instance, so without this clear, popups left by an earlier test
    // would shift the indices and sizes checked here.
    void SetUp() override { list().popups.clear(); }
    static PopupList& list() { return PopupList::instance(); }
};

}  // namespace

TEST_F(PopupListTest, SixteenFramesOfOneSixteenthGrowWobbleFadeAndRemove)
{
    // Grow values come from the timer before this update adds its dt, e.g. update 2 sees 0.0625 s:
    // 0.0625 / 0.15 = 0.4167. Update 4 sees 0.1875 and overshoots to 1.25 before the phase ends.
    const float scales[15] = {0.0f,   0.4167f, 0.8333f, 1.25f,   1.0731f, 1.1186f, 1.1193f, 1.0748f,
                              1.0021f, 0.9286f, 0.8820f, 0.8801f, 0.75f,   0.5f,    0.25f};
    const float alphas[15] = {0.0f, 0.4167f, 0.8333f, 1.25f, 1, 1, 1, 1, 1, 1, 1, 1, 0.75f, 0.5f, 0.25f};
    // The angle is the grow ratio times 360, so 0.4167 gives 150 degrees. It stays at the
    // overshoot's 450 once growing ends.
    const float angles[15] = {0.0f, 150.0f, 300.0f, 450, 450, 450, 450, 450, 450, 450, 450, 450, 450, 450, 450};
    list().add(1.0f, 2.0f, "%.1f meters!", 3.0);

    for (int frame = 0; frame < 15; ++frame) {
        list().updateAll(frameTime);
        ASSERT_EQ(list().popups.size(), 1u) << "removed too early, update " << frame + 1;
        const Popup& popup = list().popups[0];
        EXPECT_NEAR(popup.scale, scales[frame], 5e-5) << "update " << frame + 1;
        EXPECT_NEAR(popup.alpha, alphas[frame], 5e-5) << "update " << frame + 1;
        EXPECT_NEAR(popup.angle, angles[frame], 1e-3) << "update " << frame + 1;
    }
    // The sixteenth update finds the fade timer at 0.25 s, which ends the fade and takes the popup
    // off the list in that same update.
    list().updateAll(frameTime);
    EXPECT_TRUE(list().popups.empty());
}

TEST_F(PopupListTest, AddStartsInvisibleAtItsPlace)
{
    list().add(4.5f, -1.25f, "%.1f meters!", 12.345);
    ASSERT_EQ(list().popups.size(), 1u);
    const Popup& popup = list().popups[0];
    EXPECT_STREQ(popup.text, "12.3 meters!");
    EXPECT_EQ(popup.x, 4.5f);
    EXPECT_EQ(popup.y, -1.25f);
    EXPECT_EQ(popup.phase, Popup::Grow);
    EXPECT_EQ(popup.timer, 0.0f);
    EXPECT_EQ(popup.scale, 0.0f);
    EXPECT_EQ(popup.alpha, 0.0f);
    EXPECT_EQ(popup.angle, 0.0f);
    EXPECT_EQ(popup.growTime, 0.15f);
    EXPECT_EQ(popup.wobbleTime, 0.5f);
    EXPECT_EQ(popup.fadeTime, 0.25f);
}

TEST_F(PopupListTest, PopupsFinishingTogetherAreBothRemovedAndTheRestKeepOrder)
{
    // Popups a and c are made to finish in the same update, b and d are younger.
    list().add(0, 0, "a");
    list().add(0, 0, "b");
    list().add(0, 0, "c");
    list().add(0, 0, "d");
    // A fade timer already at fadeTime finishes on the next update, so a and c reach Done
    // together. Removing neighbours at indices 0 and 2 checks that erasing one does not skip or
    // reorder the other survivors.
    for (int index : {0, 2}) {
        Popup& finishing = list().popups[index];
        finishing.phase = Popup::Fade;
        finishing.timer = finishing.fadeTime;
    }
    list().updateAll(frameTime);
    ASSERT_EQ(list().popups.size(), 2u);
    EXPECT_STREQ(list().popups[0].text, "b");
    EXPECT_STREQ(list().popups[1].text, "d");
    // The survivors were updated exactly once.
    EXPECT_EQ(list().popups[0].timer, frameTime);
    EXPECT_EQ(list().popups[1].timer, frameTime);
}

TEST_F(PopupListTest, EmptyListUpdatesToNothing)
{
    list().updateAll(frameTime);
    EXPECT_TRUE(list().popups.empty());
}

TEST(Popup, TimerExactlyEqualToThePhaseDurationEndsThePhase)
{
    struct Case {
        int phase;
        // A pointer to a member lets one table of cases read growTime, wobbleTime or fadeTime from
        // each fresh popup.
        float Popup::*duration;
        int next;
    };
    const Case cases[] = {
        {Popup::Grow, &Popup::growTime, Popup::Wobble},
        {Popup::Wobble, &Popup::wobbleTime, Popup::Fade},
        {Popup::Fade, &Popup::fadeTime, Popup::Done},
    };
    for (const Case& c : cases) {
        Popup popup;
        popup.phase = c.phase;
        popup.timer = popup.*c.duration;
        popup.update(0.01f);
        EXPECT_EQ(popup.phase, c.next) << "phase " << c.phase;
        // The new phase's timer starts at 0 and then takes this update's dt.
        EXPECT_EQ(popup.timer, 0.01f) << "phase " << c.phase;

        Popup early;
        early.phase = c.phase;
        // The float just below the duration must not end the phase, so the test fails if the
        // comparison rounds or the bound is loose.
        early.timer = std::nextafter(early.*c.duration, 0.0f);
        early.update(0.01f);
        EXPECT_EQ(early.phase, c.phase) << "phase " << c.phase << " ended early";
    }
}

TEST(Popup, GrowSetsTheAngleAndLaterPhasesKeepIt)
{
    Popup popup;
    // 0.075 s is half of growTime, so the angle is 0.5 × 360 = 180. The Wobble and Fade updates
    // that follow must leave that angle alone.
    popup.timer = 0.075f;
    popup.update(0.0f);
    EXPECT_NEAR(popup.angle, 180.0f, 1e-3);
    popup.phase = Popup::Wobble;
    popup.update(0.2f);
    popup.phase = Popup::Fade;
    popup.update(0.1f);
    EXPECT_NEAR(popup.angle, 180.0f, 1e-3);
}

TEST(Popup, DoneChangesNothingButTheTimer)
{
    Popup popup;
    popup.phase = Popup::Done;
    popup.scale = 0.5f;
    popup.alpha = 0.25f;
    popup.update(0.1f);
    EXPECT_EQ(popup.phase, Popup::Done);
    EXPECT_EQ(popup.scale, 0.5f);
    EXPECT_EQ(popup.alpha, 0.25f);
    EXPECT_EQ(popup.timer, 0.1f);
}

TEST_F(PopupListTest, LongTextIsCutAt255Characters)
{
    const std::string longText(1000, 'x');
    // The stored text is cut to 255 characters, so the formatted "!" after the thousand x's never
    // reaches it.
    list().add(0, 0, "%s!", longText.c_str());
    const Popup& popup = list().popups.back();
    EXPECT_EQ(std::strlen(popup.text), 255u);
    EXPECT_EQ(std::string(popup.text), longText.substr(0, 255));
}

TEST_F(PopupListTest, StoredTextKeepsItsPercentSignsAndNullFormatIsEmpty)
{
    // A message holding conversions is stored as it is; drawing prints it through "%s".
    list().add(0, 0, "%s", "100%% %s %n %d");
    // A null format is exactly what the format checks refuse, so they are off for this call.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
    const char* format = nullptr;
    // With a null format, the stored text is the empty string, with no formatting done.
    list().add(0, 0, format);
#pragma GCC diagnostic pop
    EXPECT_STREQ(list().popups[0].text, "100%% %s %n %d");
    EXPECT_STREQ(list().popups[1].text, "");
}
