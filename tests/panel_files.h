// Panel files for every engine's tests alike: files an integrator draws,
// which each engine must show the same, and files broken in every way the
// engines must refuse, each with the result and the words of its reason.
#ifndef KELVADRO_TESTS_PANEL_FILES_H
#define KELVADRO_TESTS_PANEL_FILES_H

#include <map>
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

// How a panel's controls sit to each other, as both engines must show
// them: for every two shown controls (by control ID), which is left of
// and which above the other. The port ring is left out: its width follows
// the names of the machine's ports, which differ from machine to machine. Kept in tests/panel-arrangements.txt as the
// Linux engine shows each good panel; the Windows engine's test holds its
// own to the same lines.
struct ControlRect {
    int left, top, right, bottom; // right and bottom outside the control
};
std::string Arrangement(const std::map<int, ControlRect> &controls);
// The file's arrangements, by panel name.
std::map<std::string, std::string> ReadArrangements(const std::string &path);
void WriteArrangements(const std::string &path, const std::map<std::string, std::string> &all);

} // namespace test

#endif
