// What the engine's own files share, and what tests may look at: the Qt
// side of panels and controls. Nothing outside platform/, tests/ and bench/
// includes this header.
#ifndef KELVADRO_PLATFORM_ENGINE_QT_H
#define KELVADRO_PLATFORM_ENGINE_QT_H

#include "platform/engine.h"

#include <QDoubleSpinBox>
#include <QSerialPortInfo>

#include <functional>

class QWidget;

// Prints "kelvadro: <what>: <why>" as one line on stderr.
void engineReport(const QString &what, const QString &why);

// A station value field. It commits only on purpose: Enter (also when the
// value is unchanged), or leaving the field after its text was edited.
// Stepping is switched off entirely, because a wheel turn or an arrow key
// that changed a setpoint would be a value nobody meant to enter.
class NumericField : public QDoubleSpinBox {
  public:
    explicit NumericField(QWidget *parent = nullptr);

    std::function<void()> onCommit;

    void stepBy(int steps) override;

  protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

  private:
    void commit();
    bool edited_ = false;
};

// The widgets behind a panel handle and a control ID; nullptr when unknown.
QWidget *enginePanelWidget(int panel);
QWidget *engineControlWidget(int panel, int control);

// Runs fn as one callback: callbacks never overlap, so one that arrives
// while another runs (from inside a modal question) is dropped.
void engineDispatch(const std::function<void()> &fn);

// The parent for pop-ups: the panel window the operator is looking at.
QWidget *enginePopupParent();

// The machine's serial ports, as the driver names them.
QList<QSerialPortInfo> engineMachinePorts();
// Adds to a port ring the ports it does not list already.
void engineAddPorts(class QComboBox *ring, const QList<QSerialPortInfo> &ports);

#endif
