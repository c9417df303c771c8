#include "support/LogMasking.h"

#include <gtest/gtest.h>

TEST(LogMasking, MasksPasswordTagsAndNothingElse)
{
    const QString frame = QString("\x01" "40\x03" "10=37\x03" "104=old\x03" "103=new=x\x03" "18=pw\x03" "180=keep\x03\x02");
    EXPECT_EQ(LogMasking::maskFrame(frame),
              QString("\x01" "40\x03" "10=37\x03" "104=********\x03" "103=********\x03" "18=********\x03"
                      "180=keep\x03\x02"));
    // Tags are read as the parser reads them: leading zeros and blanks still name tag 18.
    EXPECT_EQ(LogMasking::maskFields({"018=pw", " 18=pw", "23=user", "abc"}),
              QStringList({"018=********", " 18=********", "23=user", "abc"}));
    EXPECT_EQ(LogMasking::maskSecret(u"key"), LogMasking::mask());
    EXPECT_TRUE(LogMasking::maskSecret(u"").isEmpty());
}
