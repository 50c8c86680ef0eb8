// Panel files, inside platform/: reading one and building its form.
//
//   engineReadPanelFile  find a panel file by name and read its bytes
//   engineBuildForm      build the form, station fields and port rings as
//                        the engine's own widgets
//
// Both print one line on stderr naming the file and the reason when they
// fail: a negative ENGINE_ERR_* result, or nullptr.
#ifndef KELVADRO_PLATFORM_PANEL_FILE_H
#define KELVADRO_PLATFORM_PANEL_FILE_H

#include <QByteArray>
#include <QString>

class QWidget;

int engineReadPanelFile(const QString &name, QByteArray *data, QString *path);
QWidget *engineBuildForm(QByteArray &data, const QString &path);

#endif
