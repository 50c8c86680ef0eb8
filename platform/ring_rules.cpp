/*
 * Works on its arguments alone: the merged labels are built first, then compared with the shown
 * ones.
 */
#include "platform/ring_rules.h"

#include <algorithm>
#include <set>

RingList RingMerge(const std::vector<RingPort> &fileItems, const std::vector<RingPort> &found,
                   const std::string &selected, const std::vector<std::string> &shown) {
    RingList list;
    std::set<std::string> devices;
    for (const RingPort &item : fileItems) {
        list.labels.push_back(item.label);
        devices.insert(item.device);
    }
    // A device already seen, in the file or here, makes insert report false, and its label is
    // skipped.
    for (const RingPort &port : found)
        if (devices.insert(port.device).second)
            list.labels.push_back(port.label);
    if (!selected.empty() &&
        std::find(list.labels.begin(), list.labels.end(), selected) == list.labels.end()) {
        list.labels.push_back(selected);
        list.selectedGone = true;
    }
    list.shownCount = shown.size();
    // Stops at the first difference: shown A, B, C against new A, C keeps 1.
    while (list.kept < shown.size() && list.kept < list.labels.size() &&
           shown[list.kept] == list.labels[list.kept])
        ++list.kept;
    return list;
}
