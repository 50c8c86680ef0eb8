// Panel files: found by name where the program is, read, and built as a
// Designer form with the engine's own widgets.
#include "platform/qt/panel_file.h"

#include "platform/qt/core.h"
#include "platform/qt/engine_qt.h"
#include "platform/panel/read.h"
#include "platform/qt/numeric_field.h"
#include "platform/qt/port_ring.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUiLoader>

#include <cctype>
#include <memory>

namespace {

// Designer plugins are not wanted: the panel uses standard widgets only, and
// a plugin found on a developer's machine (Qt Quick's) would cost start-up
// time and memory for nothing. Numeric fields become NumericField.
class PanelLoader : public QUiLoader {
  public:
    // QUiLoader loads every plugin it finds while it is being constructed,
    // so the only way to keep them out is to show it no plugin folder then.
    static std::unique_ptr<PanelLoader> make() {
        const QStringList libraryPaths = QCoreApplication::libraryPaths();
        QCoreApplication::setLibraryPaths({});
        std::unique_ptr<PanelLoader> loader(new PanelLoader);
        QCoreApplication::setLibraryPaths(libraryPaths);
        loader->clearPluginPaths();
        return loader;
    }

    QWidget *createWidget(const QString &className, QWidget *parent, const QString &name) override {
        QWidget *widget = nullptr;
        if (className == QLatin1String("QDoubleSpinBox"))
            widget = new NumericField(parent);
        else if (className == QLatin1String("QComboBox"))
            widget = new PortRing(parent);
        if (widget) {
            widget->setObjectName(name);
            return widget;
        }
        return QUiLoader::createWidget(className, parent, name);
    }
};

QStringList capturedMessages;

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message) {
    capturedMessages.append(message);
}

QString resolvePanelFile(const QString &name, QStringList *tried) {
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return name;
    // Only beside the executable, or where it is installed: a panel file
    // dropped into whatever directory the program was started from must not
    // decide which callbacks run and which devices are offered.
    const QString appDir = QCoreApplication::applicationDirPath();
    const QStringList dirs = {appDir, QDir::cleanPath(appDir + "/../share/kelvadro")};
    for (const QString &dir : dirs) {
        const QString path = dir + QLatin1Char('/') + name;
        tried->append(dir);
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

} // namespace

int engineReadPanelFile(const QString &name, QByteArray *data, QString *path) {
    QStringList tried;
    *path = name.isEmpty() ? QString() : resolvePanelFile(name, &tried);
    if (path->isEmpty()) {
        engineReport(name.isEmpty() ? QStringLiteral("panel file") : name,
                     tried.isEmpty()
                         ? QCoreApplication::translate("PanelFile", PanelReasons::kNoFileName)
                         : QCoreApplication::translate("PanelFile", PanelReasons::kNotFoundIn)
                               .arg(tried.join(" or ")));
        return ENGINE_ERR_FILE;
    }
    QFile file(*path);
    const QFileInfo info(*path);
    if (!info.exists() || !info.isFile()) {
        engineReport(*path, info.exists()
                                ? QCoreApplication::translate("PanelFile", PanelReasons::kNotARegularFile)
                                : QCoreApplication::translate("PanelFile", PanelReasons::kNotFound));
        return ENGINE_ERR_FILE;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        engineReport(*path, file.errorString());
        return ENGINE_ERR_FILE;
    }
    if (file.size() > qint64(kPanelFileMax)) {
        engineReport(*path,
                     QCoreApplication::translate("PanelFile", PanelReasons::kTooLarge));
        return ENGINE_ERR_FORMAT;
    }
    *data = file.readAll();
    return 0;
}

QWidget *engineBuildForm(QByteArray &data, const QString &path) {
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    const std::unique_ptr<PanelLoader> made = PanelLoader::make();
    PanelLoader &loader = *made;
    loader.setWorkingDirectory(QFileInfo(path).absoluteDir());
    capturedMessages.clear();
    engineFontsReady();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    QWidget *form = loader.load(&buffer, nullptr);
    qInstallMessageHandler(previous);
    if (!form) {
        QString why = loader.errorString();
        if (why.isEmpty() && !capturedMessages.isEmpty())
            why = capturedMessages.first();
        engineReport(path, why.isEmpty()
                               ? QCoreApplication::translate("PanelFile", PanelReasons::kNotUsable)
                               : why.simplified());
        return nullptr;
    }
    return form;
}
