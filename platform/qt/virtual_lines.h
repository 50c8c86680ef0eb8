// Virtual lines: the line monitor's pseudo-terminal, offered to the panel of
// the same user with no file to edit. The monitor puts a symlink to its
// device, named after the label the port list shows ("virtual line",
// "virtual line 2", ...), in a folder that only that user can write:
// $XDG_RUNTIME_DIR/kelvadro, or /tmp/kelvadro-UID where there is no
// runtime folder, and holds a lock on "<label>.lock" beside it while it
// runs. The panel lists and opens only links that pass the same checks and
// whose lock is held, to a pty of the same user's, so nothing another user
// places, and nothing a monitor that ended left behind, is ever offered.
#ifndef KELVADRO_PLATFORM_VIRTUAL_LINES_H
#define KELVADRO_PLATFORM_VIRTUAL_LINES_H

#include <QString>
#include <QStringList>

// The folder, whether or not it exists.
QString engineVirtualLineFolder();

// The paths of the trusted links whose device is there, by label.
QStringList engineListVirtualLines();

// The path behind a label, when the label names a trusted link; else empty.
QString engineVirtualLinePath(const QString &label);

// Whether a name has the form of a virtual line's label.
bool engineIsVirtualLineLabel(const QString &name);

// After opening the device behind a label: whether fd is that very device
// and its monitor still holds it (a pty number is reused as soon as the
// monitor lets go of it).
bool engineVirtualLineHolds(const QString &label, int fd);

// The label a listed path is shown with: its file name.
QString engineVirtualLineLabel(const QString &path);

// For the monitor: creates the folder if need be and a link to `device`
// under the first free label. Empty, with *why set, when the folder cannot
// be trusted or written.
QString engineOfferVirtualLine(const QString &device, QString *why);

// Removes the link again, if it is still the one offered.
void engineWithdrawVirtualLine(const QString &path, const QString &device);

#endif
