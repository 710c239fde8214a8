#include "platform/ansistring.h"
#include <gtest/gtest.h>

TEST(AnsiString, LeadByteRanges)
{
    struct Case { unsigned char byte; bool lead; };
    const Case cases[] = {
        {0x80, false}, {0x81, true}, {0x9F, true}, {0xA0, false},
        {0xDF, false}, {0xE0, true}, {0xFC, true}, {0xFD, false}, {'A', false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLeadByte(c.byte), c.lead) << int(c.byte);
}
