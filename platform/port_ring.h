// The port ring: the panel file's own items first, in file order, then the
// serial ports the machine has now, each device once. The machine is asked
// again each time the operator opens the list, on a thread of its own, so
// an adapter plugged in after start appears without blocking the panel.
#ifndef KELVADRO_PLATFORM_PORT_RING_H
#define KELVADRO_PLATFORM_PORT_RING_H

#include <QComboBox>
#include <QStringList>

#include <future>

class PortRing : public QComboBox {
  public:
    explicit PortRing(QWidget *parent = nullptr);
    ~PortRing() override;

    // Takes the items loaded from the panel file as the fixed head of the
    // list and, if the ring lists serial ports, adds those found.
    void adoptItems(const QStringList &found);
    // The file's items, then the found devices (paths) that are not the
    // same device as one listed before; the selection stays where it can.
    void relist(const QStringList &found);

    void showPopup() override;

  private:
    QStringList fileItems_;
    bool listsPorts_ = false;
    std::future<void> listing_;
};

// The machine's serial ports, as device paths ("/dev/ttyUSB0"), then the
// virtual lines this user's monitors offer. Slow (it scans /dev): call it
// off the panel's thread.
QStringList engineListPorts();
// Replaces what engineListPorts asks; nullptr puts the machine back.
void engineSetPortLister(QStringList (*lister)());

#endif
