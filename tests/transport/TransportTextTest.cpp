/*
 * Checks that strictUtf8 accepts only well-formed UTF-8 and gives back text that encodes to the
 * same bytes, and that zmqEndpoint writes a TCP endpoint from a host and a port.
 */
#include "transport/TransportText.h"

#include <gtest/gtest.h>

TEST(TransportText, StrictUtf8RefusesWhatIsNotUtf8)
{
    struct Case {
        QByteArray bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"EURUSD;1.1", true},
        {"caf\xc3\xa9", true},
        {"\xe2\x82\xac 10", true},
        {"cut\xc3", false},        // ends inside a two-byte character
        {"\xff\xfe", false},
        {"\xc0\xaf", false},       // overlong form of '/'
        {"\xed\xa0\x80", false},   // a lone surrogate
    };
    for (const auto &c : cases) {
        const auto text = strictUtf8(c.bytes);
        EXPECT_EQ(text.has_value(), c.valid) << c.bytes.toHex().toStdString();
        // Accepted text must round-trip byte for byte.
        if (text) {
            EXPECT_EQ(text->toUtf8(), c.bytes);
        }
    }
}

TEST(TransportText, EndpointText)
{
    EXPECT_EQ(zmqEndpoint("10.0.0.5", 5556), "tcp://10.0.0.5:5556");
}
