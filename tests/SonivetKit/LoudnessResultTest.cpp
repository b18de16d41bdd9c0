#include "SonivetKit/LoudnessResult.h"
#include "SonivetKit/AudioFileError.h"

#include <gtest/gtest.h>

using namespace SonivetKit;

TEST(LoudnessResult, AbsentReadingsCompareEqualOnlyToAbsent)
{
    LoudnessResult a, b;
    EXPECT_EQ(a, b);
    b.integrated = -23.0;
    EXPECT_NE(a, b);
}

TEST(AudioFileError, EqualByKindAndSentence)
{
    EXPECT_EQ(AudioFileError::unreadable("x"), AudioFileError::unreadable("x"));
    EXPECT_FALSE(AudioFileError::unreadable("x") == AudioFileError::unwritable("x"));
    EXPECT_STREQ(AudioFileError::unreadable("The file has no audio channels.").what(),
                 "The file has no audio channels.");
}
