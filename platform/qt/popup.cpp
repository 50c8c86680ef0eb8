// The modal questions, over the panel the operator is looking at.
#include "platform/qt/engine_qt.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

int ConfirmPopupWithDetail(const char *title, const char *message, const char *detail) {
    if (!qApp)
        return ENGINE_ERR_NOT_STARTED;
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(title), QString::fromUtf8(message),
                    QMessageBox::Yes | QMessageBox::No, enginePopupParent());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    if (detail && *detail) {
        box.setInformativeText(QString::fromUtf8(detail));
        // A device name is not markup, and the reason is the lesser line.
        if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"))) {
            label->setTextFormat(Qt::PlainText);
            QFont smaller = label->font();
            smaller.setPointSizeF(smaller.pointSizeF() * 0.85);
            label->setFont(smaller);
        }
    }
    return box.exec() == QMessageBox::Yes ? 1 : 0;
}
