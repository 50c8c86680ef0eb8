// Panel files: found by name where the program is, checked, and built as a
// Designer form with the engine's own widgets.
#include "platform/qt/panel_file.h"

#include "platform/qt/core.h"
#include "platform/panel_rules.h"
#include "platform/qt/numeric_field.h"
#include "platform/qt/port_ring.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUiLoader>
#include <QXmlStreamReader>

#include <cctype>
#include <memory>

namespace {

// A form is a few kilobytes; anything far larger is not a panel.
const qint64 kMaxPanelFileSize = 4 * 1024 * 1024;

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

enum class Check { Head, Whole };

// Checks the file is XML with a <ui> root and no document type declaration
// (those come before the root), and with Check::Whole that all of it is
// well-formed; returns an empty string or the reason.
QString checkXml(const QByteArray &data, Check check) {
    if (data.trimmed().isEmpty())
        return QCoreApplication::translate("PanelFile", PanelReasons::kEmpty);
    QXmlStreamReader xml(data);
    bool sawRoot = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && !sawRoot) {
            sawRoot = true;
            if (xml.name() != QLatin1String("ui"))
                return QCoreApplication::translate("PanelFile", PanelReasons::kWrongRoot)
                    .arg(xml.name());
            if (check == Check::Head)
                break;
        }
        if (xml.isDTD())
            return QCoreApplication::translate("PanelFile", PanelReasons::kDocumentType);
    }
    if (xml.hasError())
        return QCoreApplication::translate("PanelFile", PanelReasons::kNotWellFormed)
            .arg(xml.lineNumber())
            .arg(xml.errorString());
    if (!sawRoot)
        return QCoreApplication::translate("PanelFile", PanelReasons::kEmpty);
    return QString();
}

// Whether the first "</ui>" in the file (white space allowed before its
// ">") is followed by nothing but white space. Markup cannot hold a "<" but
// in comments, CDATA and processing instructions, so a first one that is not
// the root's own end tag always has more after it; and when it is the
// root's, the builder has read everything before it.
bool endsAtFirstEndTag(const QByteArray &data) {
    for (qsizetype at = data.indexOf("</ui"); at >= 0; at = data.indexOf("</ui", at + 1)) {
        qsizetype end = at + 4;
        while (end < data.size() && std::isspace(static_cast<unsigned char>(data[end])))
            ++end;
        if (end == at + 4 && end < data.size() && data[end] != '>')
            continue; // "</uiname": another element
        if (end >= data.size() || data[end] != '>')
            return false;
        return data.mid(end + 1).trimmed().isEmpty();
    }
    return false;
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
    if (file.size() > kMaxPanelFileSize) {
        engineReport(*path,
                     QCoreApplication::translate("PanelFile", PanelReasons::kTooLarge));
        return ENGINE_ERR_FORMAT;
    }
    *data = file.readAll();
    const QString xmlProblem = checkXml(*data, Check::Head);
    if (!xmlProblem.isEmpty()) {
        engineReport(*path, xmlProblem);
        return ENGINE_ERR_FORMAT;
    }

    return 0;
}

QWidget *engineBuildForm(QByteArray &data, const QString &path) {
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    const std::unique_ptr<PanelLoader> made = PanelLoader::make();
    PanelLoader &loader = *made;
    loader.setWorkingDirectory(QFileInfo(path).absoluteDir());
    capturedMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    QWidget *form = loader.load(&buffer, nullptr);
    qInstallMessageHandler(previous);
    // Reading the whole file once more would cost as much as building the
    // form. The builder reads up to the root's end tag and fails on any fault
    // before it, so the whole file is checked only when the build failed (to
    // say why in plain words) or when something follows that end tag.
    if (!form || !endsAtFirstEndTag(data)) {
        const QString xmlProblem = checkXml(data, Check::Whole);
        if (!xmlProblem.isEmpty()) {
            delete form;
            engineReport(path, xmlProblem);
            return nullptr;
        }
    }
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
