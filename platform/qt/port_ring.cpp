#include "platform/qt/port_ring.h"

#include "platform/qt/engine_qt.h"
#include "platform/qt/virtual_lines.h"
#include "platform/ring_rules.h"

#include <QSignalBlocker>

#ifdef __GLIBC__
#include <malloc.h>
#endif


PortRing::PortRing(QWidget *parent) : QComboBox(parent) {}

PortRing::~PortRing() {
    // A listing still running posts its result to this ring; wait for it.
    if (listing_.valid())
        listing_.wait();
}

void PortRing::adoptItems(bool listsPorts) {
    fileItems_.clear();
    for (int i = 0; i < count(); ++i)
        fileItems_.append(itemText(i));
    listsPorts_ = listsPorts;
    if (count() > 0)
        setCurrentIndex(0);
}

void PortRing::relist(const QStringList &found) {
    if (!listsPorts_)
        return;
    if (popupOpen_) {
        pending_ = true;
        pendingFound_ = found;
        return;
    }
    apply(found);
}

void PortRing::apply(const QStringList &found) {
    std::vector<RingPort> file;
    for (const QString &item : fileItems_)
        file.push_back({item.toStdString(), engineRealDevice(item).toStdString()});
    std::vector<RingPort> machine;
    for (const QString &path : found)
        machine.push_back({enginePortLabel(path).toStdString(), engineRealDevice(path).toStdString()});
    const QString selected = currentText();
    std::vector<std::string> shown;
    for (int i = 0; i < count(); ++i)
        shown.push_back(itemText(i).toStdString());
    const RingList list = RingMerge(file, machine, selected.toStdString(), shown);
    QStringList labels;
    for (const std::string &label : list.labels)
        labels.append(QString::fromStdString(label));
    const QString gone =
        list.selectedGone ? QCoreApplication::translate("PortRing", RingReasons::kGone).arg(selected)
                          : QString();
    if (toolTip() != gone) {
        setToolTip(gone);
        setAccessibleDescription(gone);
    }
    listed_ = true;
    if (list.unchanged())
        return;
    const QSignalBlocker quiet(this);
    while (count() > int(list.kept))
        removeItem(count() - 1);
    addItems(labels.mid(int(list.kept)));
    setCurrentIndex(std::max(0, int(labels.indexOf(selected))));
}

void PortRing::paintEvent(QPaintEvent *event) {
    QComboBox::paintEvent(event);
    if (!askedOnce_) {
        askedOnce_ = true;
        // Queued: a paint is drawn into the window's buffer and handed to
        // the display after the last widget's; the listing's thread, started
        // here, would make the panel's first picture wait for it.
        QMetaObject::invokeMethod(this, [this] { listAgain(); }, Qt::QueuedConnection);
    }
}

void PortRing::showPopup() {
    popupOpen_ = true;
    QComboBox::showPopup();
    listAgain();
}

void PortRing::hidePopup() {
    QComboBox::hidePopup();
    popupOpen_ = false;
    // After the click that closed the list has chosen its row.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (pending_ && !popupOpen_) {
                pending_ = false;
                apply(pendingFound_);
            }
        },
        Qt::QueuedConnection);
}

void PortRing::listAgain() {
    if (!listsPorts_ || (listing_.valid() &&
                         listing_.wait_for(std::chrono::seconds(0)) != std::future_status::ready))
        return;
    listing_ = std::async(std::launch::async, [this] {
        const QStringList found = engineListPorts();
#ifdef __GLIBC__
        // Asking udev allocates a few hundred KiB of small pieces, on this
        // thread's own heap, and frees them; hand the pages back rather than
        // keep them resident for the rest of the program's life.
        malloc_trim(0);
#endif
        QMetaObject::invokeMethod(
            this, [this, found] { relist(found); }, Qt::QueuedConnection);
    });
}
