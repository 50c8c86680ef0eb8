// Windows port names, as plain text rules: no system header, so the tests
// run anywhere.
//
//   PortNaturalLess   COM2 before COM10: names compared with their numbers
//                     as numbers, letters without case
//   PortSortUnique    sorted so, each name once (COM3 and com3 are one)
//   PortDevicePath    the path that opens a name: \\.\COM10 for COM10
#ifndef KELVADRO_PLATFORM_WIN32_PORT_NAMES_H
#define KELVADRO_PLATFORM_WIN32_PORT_NAMES_H

#include <string>
#include <vector>

bool PortNaturalLess(const std::string &a, const std::string &b);
std::vector<std::string> PortSortUnique(std::vector<std::string> names);
std::string PortKey(const std::string &name);
std::string PortDevicePath(const std::string &name);

#endif
