// The texts the loopback broker publishes must be the stream's own formats.
#include "BrokerPriceStream.h"

#include <gtest/gtest.h>

TEST(BrokerStreamTexts, PriceDepthAndStatusTexts)
{
    // Fields are joined by 0x04, so the empty sixth field shows as two separators in a row, and
    // the trailing 2 comes last.
    EXPECT_EQ(BrokerPriceStream::priceText("GOLD", "20240102030405", "50.5",
                                           {"25", "20", "30", "40", "10", "", "5"}, 2),
              QString("GOLD\x04" "20240102030405\x04" "50.5\x04" "25\x04" "20\x04" "30\x04" "40\x04" "10\x04\x04"
                      "5\x04" "2"));
    // Bids join with '|' and follow the symbol after a ';'; the asks follow after a second ';'.
    EXPECT_EQ(BrokerPriceStream::depthText("GOLD", {"2050.1,5", "2050.0,12"}, {"2050.3,7"}),
              "MD_GOLD;2050.1,5|2050.0,12;2050.3,7");
    // Each tag=value ends in 0x03, and the set sits between 0x01 and 0x02.
    EXPECT_EQ(BrokerPriceStream::instrumentStatusText("GOLD", 7), "IS;\x01" "22\x03" "10=1049\x03" "12=GOLD\x03" "574=7\x03\x02");
}
