// The station command frame, both ways: built for the line, and read back
// off it by the line monitor.
//
//   STX | station, 2 decimal digits | "010WWRD0114,01," | data, 4 ... 8
//   upper-case hex digits | ETX | CR
//
// 24 bytes for data up to FFFF, 28 at most; no checksum, no NUL on the wire.
#ifndef KELVADRO_LINK_FRAME_H
#define KELVADRO_LINK_FRAME_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace kelvadro {

// The layout, for whoever reads frames off the line.
enum : char {
    FRAME_STX = 0x02,
    FRAME_ETX = 0x03,
    FRAME_CR = 0x0D,
};
extern const char FRAME_COMMAND[]; // "010WWRD0114,01,", the same in every frame
enum {
    FRAME_STATION_AT = 1, // two decimal digits
    FRAME_COMMAND_AT = 3,
    FRAME_DATA_AT = 18,       // hex digits up to the ETX
    FRAME_TRAILER_LENGTH = 2, // ETX, CR
};

enum {
    FRAME_MIN_LENGTH = 24,
    FRAME_MAX_LENGTH = 28,
    FRAME_STATION_FIRST = 1,
    FRAME_STATION_LAST = 10,
};

// Frames on the line are at least this far apart, in seconds: the
// stations need the gap between commands, and at 9600 baud a frame has left
// the queue by then.
const double FRAME_SPACING = 0.1;

// A frame's bytes as text: the control bytes named (<STX>, <ETX>, <CR>),
// any other byte outside printable ASCII as <0xNN>.
std::string FrameReadable(const std::string &bytes);

// Builds the frame that sets station (1 ... 99) to value, truncated toward
// zero, its low 32 bits as data, into frame[size]. Returns the frame's
// length, or -1 when value is NaN or infinite, the station is out of range,
// or the frame does not fit.
int BuildFrame(char *frame, std::size_t size, int station, float value);

// Reads one whole frame (STX ... CR). Returns 0 with station and data set,
// or -1 with *reason saying what breaks the layout.
int ParseFrame(const char *bytes, std::size_t length, int *station, std::uint32_t *data,
               std::string *reason);

// Cuts a byte stream into frames. Feed it one byte at a time with the time
// it arrived; when a frame, or a stretch of bytes that cannot be one, is
// complete, FramerPush returns 1 and leaves it in *out (at most
// FRAME_MAX_LENGTH bytes are kept; a longer stretch is cut there, reported,
// and the rest of it dropped).
struct Framer {
    char bytes[FRAME_MAX_LENGTH];
    std::size_t length;
    bool overlong;  // the current stretch passed FRAME_MAX_LENGTH
    double started; // when the current stretch's first byte arrived
};

struct FramerOutput {
    std::string bytes;  // what was kept of the frame or stretch
    bool complete;      // ended by CR as a frame must be
    std::size_t length; // bytes it really had, kept or not
    double started;     // when its first byte arrived
};

void FramerReset(Framer *framer);
int FramerPush(Framer *framer, char byte, double arrived, FramerOutput *out);
// Whatever is left at the end of the stream; 1 if there was anything.
int FramerFlush(Framer *framer, FramerOutput *out);

} // namespace kelvadro

#endif
