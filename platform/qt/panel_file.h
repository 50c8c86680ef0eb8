// Panel files, inside platform/: reading one and building its form.
//
//   engineReadPanelFile  find a panel file by name, read it, and read it as
//                        a form: well-formed XML with a <ui> root and no
//                        document type
//   engineBuildForm      build the form, station fields and port rings as
//                        the engine's own widgets
//
// Both print one line on stderr naming the file and the reason when they
// fail: a negative ENGINE_ERR_* result, or nullptr.
#ifndef KELVADRO_PLATFORM_PANEL_FILE_H
#define KELVADRO_PLATFORM_PANEL_FILE_H

#include "platform/panel_form.h"

#include <QByteArray>
#include <QString>

class QWidget;

int engineReadPanelFile(const QString &name, QByteArray *data, Form *form, QString *path);
QWidget *engineBuildForm(QByteArray &data, const QString &path);

#endif
