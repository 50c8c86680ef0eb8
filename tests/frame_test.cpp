// The command frame, byte for byte, for every class of value.
#include "link/station.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

std::string frame(int station, const std::string &data) {
    char stationText[3];
    std::snprintf(stationText, sizeof stationText, "%02d", station);
    return "\x02" + std::string(stationText) + "010WWRD0114,01," + data + "\x03\r";
}

struct FrameCase {
    int station;
    float value;
    const char *data; // nullptr: no frame at all
};

const FrameCase kFrames[] = {
    {3, 255.0f, "00FF"},
    {10, 1234.9f, "04D2"},
    {1, 0.99f, "0000"},
    {1, 12.9f, "000C"},
    {4, 500.0f, "01F4"},
    {2, -0.7f, "0000"},
    {7, 65535.0f, "FFFF"},
    {7, 65536.0f, "10000"},
    {5, -1.0f, "FFFFFFFF"},
    {5, -65536.0f, "FFFF0000"},
    {6, 4294967295.0f, "0000"}, // rounds to 2^32 as a float
    {6, 4294967296.0f, "0000"},
    {6, 4294967296.0f + 512.0f, "0200"},
    {9, 16777217.0f, "1000000"}, // rounds to 2^24 as a float
    {8, 1e19f, "0000"},          // beyond 64 bits: low 32 bits are zero
    {8, -1e19f, "0000"},
    {8, std::numeric_limits<float>::max(), "0000"},
    {8, std::numeric_limits<float>::lowest(), "0000"},
    {8, std::numeric_limits<float>::denorm_min(), "0000"},
    {8, std::numeric_limits<float>::quiet_NaN(), nullptr},
    {8, std::numeric_limits<float>::infinity(), nullptr},
    {8, -std::numeric_limits<float>::infinity(), nullptr},
    {0, 1.0f, nullptr},
    {100, 1.0f, nullptr},
};

TEST(Frame, BytesForEveryValueClass) {
    for (const FrameCase &c : kFrames) {
        SCOPED_TRACE(testing::Message() << "station " << c.station << " value " << c.value);
        char bcmd[50];
        std::memset(bcmd, '#', sizeof bcmd);
        const int length = kelvadro::BuildFrame(bcmd, sizeof bcmd, c.station, c.value);
        if (!c.data) {
            EXPECT_EQ(length, -1);
            continue;
        }
        const std::string expected = frame(c.station, c.data);
        ASSERT_EQ(length, int(expected.size()));
        EXPECT_EQ(std::string(bcmd, std::size_t(length)), expected);
        EXPECT_GE(length, 24);
        EXPECT_LE(length, 28);
    }
}

TEST(Frame, NeverWritesPastTheBuffer) {
    // The longest frame is 28 bytes; with its terminator it needs 29.
    for (std::size_t size = 0; size <= 30; ++size) {
        SCOPED_TRACE(size);
        char buffer[40];
        std::memset(buffer, '#', sizeof buffer);
        const int length = kelvadro::BuildFrame(buffer, size, 5, -1.0f);
        EXPECT_EQ(length, size >= 29 ? 28 : -1);
        for (std::size_t i = size; i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], '#') << "written at " << i;
    }
}

} // namespace
