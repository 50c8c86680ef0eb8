// The frame that sets a station to data (hex digits), spelled out byte by
// byte, independent of the program's own builder.
#ifndef KELVADRO_TESTS_FRAMES_H
#define KELVADRO_TESTS_FRAMES_H

#include <cstdio>
#include <string>

namespace test {

inline std::string frame(int station, const std::string &data) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02d", station);
    return "\x02" + std::string(digits) + "010WWRD0114,01," + data + "\x03\r";
}

} // namespace test

#endif
