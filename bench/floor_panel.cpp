// The floor for start-up, memory and idle figures: the operator panel's
// widgets built in code, with nothing of the program behind them.
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QWidget panel;
    panel.setWindowTitle("Kelvadro");
    auto *layout = new QVBoxLayout(&panel);
    auto *top = new QHBoxLayout;
    auto *portLabel = new QLabel("&Port");
    auto *ring = new QComboBox;
    ring->addItem("ttyS0");
    portLabel->setBuddy(ring);
    top->addWidget(portLabel);
    top->addWidget(ring, 1);
    top->addWidget(new QPushButton("&Open"));
    layout->addLayout(top);
    auto *box = new QGroupBox("Station values");
    auto *grid = new QGridLayout(box);
    QDoubleSpinBox *first = nullptr;
    for (int station = 1; station <= 10; ++station) {
        auto *label = new QLabel(QString("Station &%1").arg(station));
        auto *field = new QDoubleSpinBox;
        field->setRange(0, 65535);
        field->setDecimals(0);
        field->setButtonSymbols(QAbstractSpinBox::NoButtons);
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(field);
        const int row = (station - 1) % 5, column = station <= 5 ? 0 : 2;
        grid->addWidget(label, row, column);
        grid->addWidget(field, row, column + 1);
        if (!first)
            first = field;
    }
    layout->addWidget(box);
    layout->addStretch();
    panel.resize(420, 260);
    // Shown as the program shows its panel: raised and given the keyboard
    // (without a window manager, as under the bench's Xvfb, only the
    // program's own request activates it, and the focus frame it then draws
    // is part of the first paint).
    panel.show();
    panel.raise();
    panel.activateWindow();
    first->setFocus();
    return app.exec();
}
