// Panel files for every engine's tests alike: files an integrator draws,
// which each engine must show the same, and files broken in every way the
// engines must refuse, each with the result and the words of its reason.
#ifndef KELVADRO_TESTS_PANEL_FILES_H
#define KELVADRO_TESTS_PANEL_FILES_H

#include <ostream>
#include <string>
#include <vector>

namespace test {

// Each broken panel fails with a negative result and one line on stderr that
// names the file and the reason.
struct BadPanel {
    const char *name;
    // Turns the shipped panel into the broken one; nullptr: no file at all.
    std::string (*make)(std::string shipped);
    int result;
    const char *reason;
};

inline void PrintTo(const BadPanel &bad, std::ostream *out) {
    *out << bad.name;
}

extern const std::vector<BadPanel> kBadPanels;

// A file drawn in Designer the way integrators redraw the shipped one.
struct GoodPanel {
    const char *name;
    std::string (*make)(std::string shipped);
};

inline void PrintTo(const GoodPanel &good, std::ostream *out) {
    *out << good.name;
}

extern const std::vector<GoodPanel> kGoodPanels;

} // namespace test

#endif
