// Panel files: found by name where the program is, checked, and built as a
// Designer form with the engine's own widgets.
#include "platform/qt/panel_file.h"

#include "platform/qt/core.h"
#include "platform/qt/engine_qt.h"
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

// A name as XML allows one (for the ASCII part: letters, digits, '_', ':',
// '-', '.', not starting with a digit, '-' or '.'): Qt's reader lets some
// others through, which the Win32 engine's reader refuses.
bool xmlName(QStringView name) {
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
                           c == ':' || c >= 0xC0;
        const bool more = (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7;
        if (!start && !(i > 0 && more))
            return false;
    }
    return !name.isEmpty();
}

// Deeper than any form; the reader recurses no further.
const int kMaxElementDepth = 256;

// The whole file as elements, the way the Win32 engine reads it with the
// system's reader, so that both engines check the same form. Returns an
// empty string or the reason.
QString readElements(const QByteArray &data, XmlElement *root) {
    if (data.trimmed().isEmpty())
        return QCoreApplication::translate("PanelFile", PanelReasons::kEmpty);
    QXmlStreamReader xml(data);
    std::vector<XmlElement *> open;
    bool sawRoot = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            return QCoreApplication::translate("PanelFile", PanelReasons::kDocumentType);
        case QXmlStreamReader::StartElement: {
            XmlElement *element = root;
            // The root's name is the form's to judge, once the whole file
            // is known to be XML, as the Win32 engine's reader has it.
            if (open.empty()) {
                sawRoot = true;
            } else {
                if (open.size() >= std::size_t(kMaxElementDepth))
                    return QCoreApplication::translate("PanelFile", PanelReasons::kNotWellFormed)
                        .arg(xml.lineNumber())
                        .arg(QStringLiteral("nested too deeply"));
                open.back()->children.emplace_back();
                element = &open.back()->children.back();
            }
            bool named = xmlName(xml.name());
            for (const QXmlStreamAttribute &attribute : xml.attributes())
                named = named && xmlName(attribute.name());
            if (!named)
                return QCoreApplication::translate("PanelFile", PanelReasons::kNotWellFormed)
                    .arg(xml.lineNumber())
                    .arg(QStringLiteral("a name XML does not allow"));
            element->name = xml.name().toString().toStdString();
            for (const QXmlStreamAttribute &attribute : xml.attributes())
                element->attributes[attribute.name().toString().toStdString()] =
                    attribute.value().toString().toStdString();
            open.push_back(element);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.empty())
                open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (!open.empty())
                open.back()->text += xml.text().toString().toStdString();
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        return QCoreApplication::translate("PanelFile", PanelReasons::kNotWellFormed)
            .arg(xml.lineNumber())
            .arg(xml.errorString());
    if (!sawRoot)
        return QCoreApplication::translate("PanelFile", PanelReasons::kEmpty);
    return QString();
}

} // namespace

int engineReadPanelFile(const QString &name, QByteArray *data, Form *form, QString *path) {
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
    Reason bytesWhy;
    if (PanelBytesCheck(data->toStdString(), &bytesWhy) < 0) {
        engineReport(*path, engineReason("PanelFile", bytesWhy));
        return ENGINE_ERR_FORMAT;
    }
    XmlElement root;
    const QString xmlProblem = readElements(*data, &root);
    if (!xmlProblem.isEmpty()) {
        engineReport(*path, xmlProblem);
        return ENGINE_ERR_FORMAT;
    }
    Reason why;
    const int rc = FormRead(root, form, &why);
    if (rc < 0) {
        engineReport(*path, engineReason("PanelFile", why));
        return rc;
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
