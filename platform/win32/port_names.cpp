/*
 * Turns port names into a form that can be compared, orders them, and makes the path that opens
 * one. PortKey gives that form, upper case and without the device prefix; the ordering and the
 * removal of duplicates both work on it, while the names handed back keep their own spelling.
 */
#include "platform/win32/port_names.h"

#include <algorithm>
#include <cctype>

std::string PortKey(const std::string &name) {
    std::string key = name;
    for (char &c : key)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (key.rfind("\\\\.\\", 0) == 0)
        key.erase(0, 4);
    return key;
}

bool PortNaturalLess(const std::string &a, const std::string &b) {
    const std::string x = PortKey(a), y = PortKey(b);
    std::size_t i = 0, j = 0;
    while (i < x.size() && j < y.size()) {
        if (std::isdigit(static_cast<unsigned char>(x[i])) &&
            std::isdigit(static_cast<unsigned char>(y[j]))) {
            std::size_t ei = i, ej = j;
            while (ei < x.size() && std::isdigit(static_cast<unsigned char>(x[ei])))
                ++ei;
            while (ej < y.size() && std::isdigit(static_cast<unsigned char>(y[ej])))
                ++ej;
            // Compared as numbers: leading zeros dropped, then length, then digits.
            std::size_t zi = i, zj = j;
            // The last digit stays, so "000" is compared as "0". COM007 against COM10: "7" is
            // shorter than "10", so COM007 comes first.
            while (zi + 1 < ei && x[zi] == '0')
                ++zi;
            while (zj + 1 < ej && y[zj] == '0')
                ++zj;
            if (ei - zi != ej - zj)
                return ei - zi < ej - zj;
            const int order = x.compare(zi, ei - zi, y, zj, ej - zj);
            if (order != 0)
                return order < 0;
            i = ei;
            j = ej;
            continue;
        }
        if (x[i] != y[j])
            return x[i] < y[j];
        ++i;
        ++j;
    }
    // One name has run out: the one with less left goes first, COM before COM1. Both used up gives
    // false, as a sort needs for equals.
    return x.size() - i < y.size() - j;
}

std::vector<std::string> PortSortUnique(std::vector<std::string> names) {
    // Stable, and unique keeps the first of equal neighbours: of com3 and COM3 the spelling that
    // came first survives.
    std::stable_sort(names.begin(), names.end(), PortNaturalLess);
    names.erase(std::unique(names.begin(), names.end(),
                            [](const std::string &a, const std::string &b) {
                                return PortKey(a) == PortKey(b);
                            }),
                names.end());
    return names;
}

std::string PortDevicePath(const std::string &name) {
    // Every port through the device namespace: COM10 and above open only
    // so, and a name in the current folder never stands in for a port.
    if (name.rfind("\\\\.\\", 0) == 0)
        return name;
    return "\\\\.\\" + name;
}
