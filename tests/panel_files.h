// Panel files for every engine's tests alike: files an integrator draws,
// which each engine must show the same, and files broken in every way the
// engines must refuse, each with the result and the words of its reason.
#ifndef KELVADRO_TESTS_PANEL_FILES_H
#define KELVADRO_TESTS_PANEL_FILES_H

#include "platform/panel/form.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace test {

// Each broken panel fails with a negative result and one line on stderr that
// names the file, the line and the whole reason.
struct BadPanel {
    const char *name;
    // Turns the shipped panel into the broken one; nullptr: no file at all.
    std::string (*make)(std::string shipped);
    int result;
    // The line of the file the reason names; 0: the whole file; -1: the
    // system's XML reader finds the fault, and says it in its own words at
    // the line where it stops reading.
    int line;
    const char *reason; // whole, as it follows the file and line
};

// The engine's line on stderr for a broken panel written as `file`, from
// the file's name on: "file:line: reason".
std::string ExpectedReport(int line, const std::string &reason, const std::string &file);
// Whether `err` is that one line, after the program's name and the
// file's folder.
bool ReportMatches(int line, const std::string &reason, const std::string &file,
                   const std::string &err);


inline void PrintTo(const BadPanel &bad, std::ostream *out) {
    *out << bad.name;
}

extern const std::vector<BadPanel> kBadPanels;

// A bound of what a file may hold: the file at it loads on every engine,
// the file one past it is refused, with `line` and `reason` as a BadPanel.
struct PanelAtBound {
    const char *name;
    std::string (*at)(std::string shipped);
    std::string (*past)(std::string shipped);
    int line;
    const char *reason;
};
extern const std::vector<PanelAtBound> kPanelsAtBounds;
inline void PrintTo(const PanelAtBound &bound, std::ostream *out) {
    *out << bound.name;
}

// Each whole number the panel reads, written past 31, 32 and 64 bits:
// refused on every engine with the number as the file writes it (%1 in
// `reason`), never read as another.
struct NumberPanel {
    const char *name;
    std::string (*make)(std::string shipped, const std::string &number);
    int result;
    int line;
    const char *reason;
};
extern const std::vector<NumberPanel> kNumberPanels;
inline void PrintTo(const NumberPanel &panel, std::ostream *out) {
    *out << panel.name;
}
extern const char *const kWideNumbers[3];
// A number panel's reason, for one number.
std::string NumberReason(const NumberPanel &panel, const std::string &number);

// A file drawn in Designer the way integrators redraw the shipped one.
struct GoodPanel {
    const char *name;
    std::string (*make)(std::string shipped);
};

inline void PrintTo(const GoodPanel &good, std::ostream *out) {
    *out << good.name;
}

extern const std::vector<GoodPanel> kGoodPanels;

// How a panel's widgets sit to each other, as both engines must show
// them: for every two shown widgets in one parent that have a window on
// Windows too (by name), which is left of and which above the other. The port ring is
// among them: its width follows the names of the machine's ports, which
// differ from machine to machine, but not where it sits beside the others.
// Kept in tests/panel-arrangements.txt as the Linux engine shows each good
// panel; the Windows engine's test holds its own to the same lines.
struct ControlRect {
    int left, top, right, bottom; // right and bottom outside the widget
    std::string parent;           // the widget it is in (ArrangementParents)
};
// Each widget's parent by name, as the file nests them (through layouts).
// Only widgets in the same parent are held to each other: across parents,
// how far a row reaches depends on each system's fonts, not on the file.
std::map<std::string, std::string> ArrangementParents(const Form &form);
// Whether the file's widget is one an arrangement holds: a label, button,
// group box, line, frame drawn with a shape, field, ring or tab widget.
bool InArrangement(const FormWidget &widget);
std::string Arrangement(const std::map<std::string, ControlRect> &widgets);
// The file's arrangements, by panel name.
std::map<std::string, std::string> ReadArrangements(const std::string &path);
// Also kept so: what else a test records by panel name, with its header.
void WriteArrangements(const std::string &path, const std::map<std::string, std::string> &all,
                       const char *header = "for each two shown widgets a,b: L a left of b, R "
                                            "right of it, A a above b, B below it, - neither");

} // namespace test

#endif
