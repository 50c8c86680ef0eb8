// The command frame, byte for byte, for every class of value.
#include "frames.h"

#include "link/frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using test::frame;

// Checks the command frame from three sides: what BuildFrame writes, what ParseFrame reads back or
// refuses, and where the Framer cuts a byte stream. The expected bytes come from frame() in
// frames.h, so the builder is never measured against itself. One table of station, value and data
// digits feeds both the building test and the round trip through the parser, so a row added there
// must hold for both. The framer tests go through cut(), which takes a stream from reset to flush
// and returns the pieces in order.
struct FrameCase {
    int station;
    float value;
    const char *data; // nullptr: no frame at all
};

// The data is the value cut toward zero, its low 32 bits in upper-case hex, padded to at least
// four digits: 1234.9 gives 1234 or 04D2, -1 gives FFFFFFFF, 2^32 + 512 gives 0200.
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
        // A byte the builder skipped then shows as '#' instead of matching what the previous row
        // left on the stack.
        std::memset(bcmd, '#', sizeof bcmd);
        const int length = kelvadro::BuildFrame(bcmd, sizeof bcmd, c.station, c.value);
        if (!c.data) {
            EXPECT_EQ(length, -1);
            continue;
        }
        const std::string expected = frame(c.station, c.data);
        // Must stop the test here: a length of -1 would become a huge size_t in the next line.
        ASSERT_EQ(length, int(expected.size()));
        EXPECT_EQ(std::string(bcmd, std::size_t(length)), expected);
        // 18 bytes come before the data and ETX and CR after it, so four digits make 24 and eight
        // make 28.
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
        // A size of 28 would hold the frame but not its terminator, so it too is refused, not cut
        // short.
        EXPECT_EQ(length, size >= 29 ? 28 : -1);
        // Starts at size, not at length: a refused call may still have changed bytes inside the
        // size it was given.
        for (std::size_t i = size; i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], '#') << "written at " << i;
    }
}

TEST(Frame, EveryBuiltFrameReadsBackAsBuilt) {
    for (const FrameCase &c : kFrames) {
        if (!c.data || c.station > 10)
            continue;
        SCOPED_TRACE(testing::Message() << "station " << c.station << " value " << c.value);
        char bcmd[50];
        const int length = kelvadro::BuildFrame(bcmd, sizeof bcmd, c.station, c.value);
        ASSERT_GT(length, 0);
        int station = 0;
        // Starts at 1 because many rows expect 0; a parser that left data alone would otherwise
        // pass.
        std::uint32_t data = 1;
        std::string reason;
        ASSERT_EQ(kelvadro::ParseFrame(bcmd, std::size_t(length), &station, &data, &reason), 0)
            << reason;
        EXPECT_EQ(station, c.station);
        // The read-back number is the unsigned 32-bit pattern, not the float: -1.0 comes back as
        // 4294967295.
        EXPECT_EQ(data, std::uint32_t(std::stoul(c.data, nullptr, 16)));
    }
}

TEST(Frame, BrokenFramesSayWhatIsWrong) {
    struct Case {
        std::string bytes;
        // A fragment of the message. The rows without STX, CR or ETX are 23 bytes long, yet must
        // name the missing byte and not the length, which fixes the order of the parser's checks.
        const char *reason;
    } cases[] = {
        {frame(4, "01F4").substr(1), "does not start with STX"},
        {frame(4, "01F4").substr(0, 23), "missing CR"},
        {frame(4, "01F4").erase(22, 1), "missing ETX"},
        {frame(4, "01F"), "24 ... 28"},
        {frame(4, "0001F4F4F"), "24 ... 28"},
        {frame(11, "0001"), "station 11 outside 01 ... 10"},
        {frame(0, "0001"), "station 00 outside"},
        {"\x02"
         "A4010WWRD0114,01,0001\x03\r",
         "two decimal digits"},
        {"\x02"
         "04010WWRD0115,01,0001\x03\r",
         "wrong fixed text"},
        {frame(4, "01f4"), "upper-case hex"},
        {frame(4, "01G4"), "upper-case hex"},
        {frame(4, "0FFFF"), "leading zeros"},
        {"\x02"
         "04010WWRD0114,01,\x07"
         "1F4\x03\r",
         "control byte 0x07"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        int station = 0;
        std::uint32_t data = 0;
        std::string reason;
        EXPECT_EQ(kelvadro::ParseFrame(c.bytes.data(), c.bytes.size(), &station, &data, &reason),
                  -1);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
}

// What the framer cuts a stream into: {bytes kept, ended by CR, real length,
// start}; each byte arrives at the time of its offset in the stream.
std::vector<kelvadro::FramerOutput> cut(const std::string &stream) {
    kelvadro::Framer framer;
    kelvadro::FramerReset(&framer);
    std::vector<kelvadro::FramerOutput> out;
    kelvadro::FramerOutput piece;
    for (std::size_t i = 0; i < stream.size(); ++i)
        if (kelvadro::FramerPush(&framer, stream[i], double(i), &piece))
            out.push_back(piece);
    // Hands out bytes still held when the stream stops; without it a frame cut off at the end
    // would vanish.
    if (kelvadro::FramerFlush(&framer, &piece))
        out.push_back(piece);
    return out;
}

TEST(Framer, CutsAStreamIntoFramesAndStrayBytes) {
    const std::string a = frame(4, "01F4"), b = frame(10, "FFFFFFFF");
    struct Case {
        const char *name;
        std::string stream;
        std::vector<std::string> pieces;
        std::vector<bool> complete;
    } cases[] = {
        {"two frames", a + b, {a, b}, {true, true}},
        {"garbage before a frame", "xyz" + a, {"xyz", a}, {false, true}},
        {"a frame cut off by the next STX",
         a.substr(0, 10) + b,
         {a.substr(0, 10), b},
         {false, true}},
        {"a stray CR", "\r" + a, {"\r", a}, {false, true}},
        {"a frame cut off at the end", b + a.substr(0, 5), {b, a.substr(0, 5)}, {true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto pieces = cut(c.stream);
        // The loop indexes the row's pieces and complete by i, so the counts must match first, and
        // a row needs both lists equally long.
        ASSERT_EQ(pieces.size(), c.pieces.size());
        // The pieces lie end to end and lose no byte, so each starts at the sum of the lengths
        // before it: after "xyz" the frame starts at 3.
        std::size_t offset = 0;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].bytes, c.pieces[i]);
            EXPECT_EQ(pieces[i].complete, c.complete[i]);
            EXPECT_EQ(pieces[i].started, double(offset)) << "piece " << i;
            offset += c.pieces[i].size();
        }
    }
}

TEST(Framer, AnEndlessStretchIsReportedOnceAndDropped) {
    // A megabyte without ETX or CR, then a good frame.
    const std::string good = frame(7, "FFFF");
    const auto pieces = cut("\x02" + std::string(1 << 20, 'A') + good);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].bytes.size(), std::size_t(kelvadro::FRAME_MAX_LENGTH));
    // Only the kept bytes are capped; length goes on counting beyond them.
    EXPECT_GT(pieces[0].length, std::size_t(kelvadro::FRAME_MAX_LENGTH));
    EXPECT_FALSE(pieces[0].complete);
    EXPECT_EQ(pieces[1].bytes, good);
    EXPECT_EQ(pieces[1].started, double(1 + (1 << 20))) << "timed from its own STX";
}

} // namespace
