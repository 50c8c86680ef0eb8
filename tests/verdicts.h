// A panel file's verdict as the engines and the checker write it, in the
// form the tests' lists of verdicts hold: the one line from the file's name
// on, without the folder, which differs from system to system.
//
//   VerdictReason   ":26: widget ..." from "PROGRAM: FOLDER/NAME:26: widget
//                   ..." (an engine's stderr) or "NAME:26: widget ..." (a
//                   line of the checker's)
#ifndef KELVADRO_TESTS_VERDICTS_H
#define KELVADRO_TESTS_VERDICTS_H

#include <string>

namespace test {

// Where the XML reader finds the fault, its own words and the line it
// stops at are its own, and left out: ": not well-formed XML".
std::string VerdictReason(const std::string &err, const std::string &name);

} // namespace test

#endif
