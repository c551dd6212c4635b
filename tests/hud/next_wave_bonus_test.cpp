// The early-call bonus: floor(seconds skipped x 2), exact at the whole coin, where the seconds
// left come from sums of frame times that land a hair off the decimal value.
#include <gtest/gtest.h>

#include "hud/Next_Wave.h"

namespace {

TEST(NextWaveBonus, WholeCoinsOfTheSecondsSkipped) {
    double frames275 = 0.0;  // 5.5 s as a frame loop adds it up
    for (int i = 0; i < 275; ++i) frames275 += 0.02;
    struct Case {
        double skipped;
        int bonus;
    };
    for (const Case c : {Case{5.5, 11}, Case{5.49, 10}, Case{frames275, 11}, Case{0.49, 0}, Case{0.5, 1},
                         Case{0.0, 0}, Case{-1.0, 0}}) {
        SCOPED_TRACE(c.skipped);
        EXPECT_EQ(Quorlin::Next_Wave::bonusFor(c.skipped, 2.0f), c.bonus);
    }
}

}  // namespace
