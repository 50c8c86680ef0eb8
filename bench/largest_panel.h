// The largest panel file the program loads: the shipped panel filled to
// every bound a file is held to at once (widgets, depth, pages, grid lines,
// texts, names, items, style sheets, fonts, tab stops), then combo box
// items up to the file's own bound. Made by the bench on Linux and, through
// largest_panel.exe, under wine, so that both time the same bytes.
//
//   LargestPanel       the shipped panel's bytes in, the largest file's out;
//                      empty, with `why` set, if the shipped panel is not
//                      one this knows how to fill
//   LargestPanelTitle  the window title that file gives the panel
#ifndef KELVADRO_BENCH_LARGEST_PANEL_H
#define KELVADRO_BENCH_LARGEST_PANEL_H

#include <string>

namespace bench {

std::string LargestPanel(const std::string &shipped, std::string *why);
std::string LargestPanelTitle();

} // namespace bench

#endif
