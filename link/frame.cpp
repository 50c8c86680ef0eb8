/*
 * Turns a station and a value into a command frame's bytes, and a byte stream back into frames and
 * their fields. Between calls the state lives in the caller's Framer: FramerReset clears it,
 * FramerPush fills it, FramerFlush hands out what remains. The framer looks only at STX, CR and
 * length, so a stretch it calls complete can still be refused by ParseFrame, which checks the
 * rest.
 */
#include "link/frame.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace kelvadro {

const char FRAME_COMMAND[] = "010WWRD0114,01,";

namespace {

const char kStx = FRAME_STX;
const char kEtx = FRAME_ETX;
const char kCr = FRAME_CR;
const char *const kCommand = FRAME_COMMAND;
// sizeof counts the closing NUL, which is not sent: 16 - 1 = 15 characters, so the data starts at
// 3 + 15 = 18.
const std::size_t kCommandLength = sizeof FRAME_COMMAND - 1;
const std::size_t kCommandAt = FRAME_COMMAND_AT;
const std::size_t kDataAt = FRAME_DATA_AT;
static_assert(FRAME_COMMAND_AT + sizeof FRAME_COMMAND - 1 == FRAME_DATA_AT, "the layout adds up");

bool isUpperHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

} // namespace

int BuildFrame(char *frame, std::size_t size, int station, float value) {
    if (!std::isfinite(value) || station < 1 || station > 99)
        return -1;
    // Truncate through 64 bits, whose conversion is defined for every float
    // below 2^63 in size; larger ones are multiples of 2^40, so their low 32
    // bits are zero.
    std::uint32_t data = 0;
    if (std::fabs(value) < 9223372036854775808.0f)
        data = static_cast<std::uint32_t>(static_cast<std::int64_t>(value));
    // 300.7 truncates to 300 and is padded to 012C; -1.5 truncates to -1 and wraps to FFFFFFFF,
    // eight digits.
    const int length = std::snprintf(frame, size, "\x02%02d%s%04X\x03\r", station, kCommand,
                                     static_cast<unsigned>(data));
    // snprintf returns the length the whole text needs without its NUL, so a result equal to size
    // already means a cut frame: 28 bytes need a buffer of 29.
    if (length < 0 || static_cast<std::size_t>(length) >= size)
        return -1;
    return length;
}

// The length is checked before anything is read at a fixed offset, so short input is not read past
// its end. *station and *data are set only on success, *reason only on failure.
int ParseFrame(const char *bytes, std::size_t length, int *station, std::uint32_t *data,
               std::string *reason) {
    char text[64];
    if (length == 0 || bytes[0] != kStx) {
        *reason = "does not start with STX";
        return -1;
    }
    if (bytes[length - 1] != kCr) {
        *reason = "missing CR";
        return -1;
    }
    if (length < 2 || bytes[length - 2] != kEtx) {
        *reason = "missing ETX";
        return -1;
    }
    for (std::size_t i = 1; i + 2 < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x20 || c >= 0x7F) {
            std::snprintf(text, sizeof text, "unknown control byte 0x%02X at %zu", c, i);
            *reason = text;
            return -1;
        }
    }
    if (length < FRAME_MIN_LENGTH || length > FRAME_MAX_LENGTH) {
        std::snprintf(text, sizeof text, "%zu bytes long, not %d ... %d", length, FRAME_MIN_LENGTH,
                      FRAME_MAX_LENGTH);
        *reason = text;
        return -1;
    }
    if (bytes[1] < '0' || bytes[1] > '9' || bytes[2] < '0' || bytes[2] > '9') {
        *reason = "station is not two decimal digits";
        return -1;
    }
    const int number = (bytes[1] - '0') * 10 + (bytes[2] - '0');
    // Narrower than BuildFrame, which takes stations up to 99: a frame built for station 11 is
    // refused here.
    if (number < FRAME_STATION_FIRST || number > FRAME_STATION_LAST) {
        std::snprintf(text, sizeof text, "station %02d outside 01 ... 10", number);
        *reason = text;
        return -1;
    }
    if (std::memcmp(bytes + kCommandAt, kCommand, kCommandLength) != 0) {
        *reason = "wrong fixed text";
        return -1;
    }
    // With 24 to 28 bytes this gives 4 to 8 digits, so the subtraction cannot wrap and the value
    // fits 32 bits.
    const std::size_t digits = length - kDataAt - 2;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const char c = bytes[kDataAt + i];
        if (!isUpperHex(c)) {
            *reason = "data is not upper-case hex";
            return -1;
        }
        // For 012C the value runs 0, 1, 18, 300.
        value = value * 16 + static_cast<std::uint32_t>(c <= '9' ? c - '0' : c - 'A' + 10);
    }
    // The builder pads to four digits and no further.
    if (digits > 4 && bytes[kDataAt] == '0') {
        *reason = "data has leading zeros beyond four digits";
        return -1;
    }
    *station = number;
    *data = value;
    return 0;
}

// Needed before the first FramerPush too, as Framer's fields have no initial values.
void FramerReset(Framer *framer) {
    framer->length = 0;
    framer->overlong = false;
    framer->started = 0;
}

namespace {

// The reset comes last because it clears the length and start time copied here.
int emit(Framer *framer, bool complete, std::size_t length, FramerOutput *out) {
    out->bytes.assign(framer->bytes, framer->length);
    out->complete = complete;
    out->length = length;
    out->started = framer->started;
    FramerReset(framer);
    return 1;
}

} // namespace

int FramerPush(Framer *framer, char byte, double arrived, FramerOutput *out) {
    // An STX always starts a frame; whatever came before it is cut off there.
    if (byte == kStx && framer->length > 0) {
        // An overlong stretch was reported when it passed the limit, so it is dropped here without
        // a second report.
        const bool reported = framer->overlong;
        if (reported)
            FramerReset(framer);
        else
            emit(framer, false, framer->length, out);
        framer->started = arrived;
        framer->bytes[framer->length++] = byte;
        return reported ? 0 : 1;
    }
    if (framer->length < FRAME_MAX_LENGTH) {
        if (framer->length == 0)
            framer->started = arrived;
        framer->bytes[framer->length++] = byte;
        // A CR as the 28th byte still ends a frame; without a leading STX the stretch goes out as
        // incomplete.
        if (byte == kCr)
            return emit(framer, framer->bytes[0] == kStx, framer->length, out);
        return 0;
    }
    // Past the longest frame: report it once, then drop bytes until the next
    // STX or CR, so a babbling line costs no memory.
    if (!framer->overlong) {
        // The length stays at 28, which sends the bytes that follow past the storing branch above.
        framer->overlong = true;
        out->bytes.assign(framer->bytes, framer->length);
        out->complete = false;
        out->length = FRAME_MAX_LENGTH + 1;
        out->started = framer->started;
        return 1;
    }
    if (byte == kCr)
        FramerReset(framer);
    return 0;
}

int FramerFlush(Framer *framer, FramerOutput *out) {
    if (framer->length == 0 || framer->overlong) {
        FramerReset(framer);
        return 0;
    }
    // Incomplete in any case, since a CR would have emitted the stretch already.
    return emit(framer, false, framer->length, out);
}

std::string FrameReadable(const std::string &bytes) {
    std::string out;
    // Unsigned, so that a byte such as 0x80 prints as two digits and is not sign-extended.
    for (unsigned char c : bytes) {
        if (c == FRAME_STX)
            out += "<STX>";
        else if (c == FRAME_ETX)
            out += "<ETX>";
        else if (c == FRAME_CR)
            out += "<CR>";
        else if (c >= 0x20 && c < 0x7F)
            out += char(c);
        else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<0x%02X>", c);
            out += hex;
        }
    }
    return out;
}

} // namespace kelvadro
