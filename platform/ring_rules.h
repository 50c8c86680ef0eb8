// The port ring's list, the same on every engine: the panel file's own
// items first, in file order, then the ports the machine has, each device
// once. The selected item stays selected: one whose device has gone stays
// listed, and the ring says so, because selecting another in its place
// would have the next Open take a line the operator never chose.
//
//   RingMerge   the labels to show, and whether the selected one has gone
#ifndef KELVADRO_PLATFORM_RING_RULES_H
#define KELVADRO_PLATFORM_RING_RULES_H

#include "platform/field_text.h"

#include <functional>
#include <string>
#include <vector>

struct RingPort {
    std::string label;  // as the ring shows it and the driver takes it
    std::string device; // what tells two names of one device apart
};

struct RingList {
    std::vector<std::string> labels;
    bool selectedGone = false;
    // Rows the operator sees keep their place where they can: the first
    // `kept` rows shown stay, only the rest is rebuilt.
    std::size_t kept = 0;
    std::size_t shownCount = 0;
    // Nothing to do: the ring already shows exactly these labels.
    bool unchanged() const { return kept == labels.size() && shownCount == labels.size(); }
};

// fileItems: each with the device it names; found: the machine's ports, in
// the order shown; shown: the labels the ring shows now.
RingList RingMerge(const std::vector<RingPort> &fileItems, const std::vector<RingPort> &found,
                   const std::string &selected, const std::vector<std::string> &shown = {});

namespace RingReasons {
const char *const kGone = KELVADRO_TEXT(
    "PortRing", "%1 is not there now: the adapter is unplugged, or its monitor ended");
}

#endif
