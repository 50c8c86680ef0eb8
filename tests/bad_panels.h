// Panel files broken in every way the engines must refuse, each with the
// result and the words of its reason, for every engine's tests alike.
#ifndef KELVADRO_TESTS_BAD_PANELS_H
#define KELVADRO_TESTS_BAD_PANELS_H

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

} // namespace test

#endif
