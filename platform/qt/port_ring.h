// The port ring: the panel file's own items first, in file order, then the
// serial ports the machine has now, each device once. The machine is asked
// on a thread of its own once the ring is first on screen (asking takes as
// long as building the whole panel, and the panel need not wait for it) and
// again each time the operator opens the list, so an adapter plugged in
// after start appears without blocking the panel.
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
    // list; with `listsPorts` (the file's serialPorts), the ports found are
    // added once the ring is painted.
    void adoptItems(bool listsPorts);
    // The file's items, then the found devices (paths) that are not the
    // same device as one listed before. The selection stays; a selected
    // device that has gone stays listed and selected, and the ring says it
    // is gone. While the list is open, nothing moves: a listing waits
    // until it closes.
    void relist(const QStringList &found);

    // Whether it lists the machine's ports, and whether a listing has been
    // applied yet.
    bool listsPorts() const { return listsPorts_; }
    bool hasListed() const { return listed_; }
    // Whether a listing waits for the open list to close.
    bool listingWaits() const { return pending_; }

    void showPopup() override;
    void hidePopup() override;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    void listAgain();
    void apply(const QStringList &found);

    QStringList fileItems_;
    bool listsPorts_ = false;
    bool askedOnce_ = false;
    bool listed_ = false;
    bool popupOpen_ = false;
    bool pending_ = false; // a listing arrived while the list was open
    QStringList pendingFound_;
    std::future<void> listing_;
};

#endif
