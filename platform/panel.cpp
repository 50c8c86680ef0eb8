// Panels: loading a Designer form as a panel, binding its callbacks by name,
// and the control operations.
#include "platform/engine_qt.h"
#include "platform/port_ring.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QUiLoader>
#include <QXmlStreamReader>

#include <cstring>
#include <future>
#include <map>
#include <memory>
#include <vector>

namespace {

// The names a panel file uses for the engine's own data, as dynamic
// properties of its widgets.
const char *const kPanelIdProperty = "panelId";
const char *const kControlIdProperty = "controlId";
const char *const kCallbackProperty = "callback";

// A form is a few kilobytes; anything far larger is not a panel.
const qint64 kMaxPanelFileSize = 4 * 1024 * 1024;

enum class Kind { Numeric, Button, Ring };

struct Control {
    QPointer<QWidget> widget;
    Kind kind;
    CtrlCallbackPtr callback;
};

struct Panel {
    QPointer<QWidget> window;
    PanelCallbackPtr callback = nullptr;
    std::map<int, Control> controls;
};

std::map<int, Panel> panels;
int nextPanelHandle = 1;
int lastShownPanel = 0;
std::vector<CallbackEntry> registered;

const CallbackEntry *findCallback(const QString &name) {
    for (const CallbackEntry &entry : registered)
        if (entry.name && name == QLatin1String(entry.name))
            return &entry;
    return nullptr;
}

Panel *findPanel(int handle) {
    auto it = panels.find(handle);
    return it == panels.end() || !it->second.window ? nullptr : &it->second;
}

const char *kindName(Kind kind) {
    switch (kind) {
    case Kind::Numeric:
        return "numeric";
    case Kind::Button:
        return "command button";
    case Kind::Ring:
        return "ring";
    }
    return "control";
}

// Looks a control up and checks its kind; reports and returns an error code,
// or 0 with *out set.
int findControl(int panel, int control, Kind kind, Control **out) {
    Panel *p = findPanel(panel);
    if (!p) {
        engineReport(QStringLiteral("panel %1").arg(panel), "no such panel");
        return ENGINE_ERR_PANEL;
    }
    auto it = p->controls.find(control);
    if (it == p->controls.end() || !it->second.widget) {
        engineReport(QStringLiteral("panel %1 control %2").arg(panel).arg(control),
                     "no such control");
        return ENGINE_ERR_CONTROL;
    }
    if (it->second.kind != kind) {
        engineReport(
            QStringLiteral("panel %1 control %2").arg(panel).arg(control),
            QStringLiteral("is a %1, not a %2").arg(kindName(it->second.kind), kindName(kind)));
        return ENGINE_ERR_TYPE;
    }
    *out = &it->second;
    return 0;
}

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

// Turns window-system requests on the panel into panel callback events. A
// close request never closes the panel by itself: the program decides.
class PanelEvents : public QObject {
  public:
    PanelEvents(int handle, QObject *parent) : QObject(parent), handle_(handle) {}

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != parent())
            return false;
        switch (event->type()) {
        case QEvent::Close:
            event->ignore();
            send(EVENT_CLOSE);
            return true;
        case QEvent::WindowActivate:
            send(EVENT_GOT_FOCUS);
            return false;
        case QEvent::WindowDeactivate:
            send(EVENT_LOST_FOCUS);
            return false;
        default:
            return false;
        }
    }

  private:
    void send(int event) {
        const int handle = handle_;
        Panel *p = findPanel(handle);
        if (!p || !p->callback)
            return;
        PanelCallbackPtr callback = p->callback;
        engineDispatch([=] { callback(handle, event, nullptr, 0, 0); });
    }

    int handle_;
};

void sendCommit(int panel, int control) {
    Panel *p = findPanel(panel);
    if (!p)
        return;
    auto it = p->controls.find(control);
    if (it == p->controls.end() || !it->second.callback)
        return;
    CtrlCallbackPtr callback = it->second.callback;
    engineDispatch([=] { callback(panel, control, EVENT_COMMIT, nullptr, 0, 0); });
}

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

// Checks the file is well-formed XML with a <ui> root before the form
// builder sees it; returns an empty string or the reason.
QString checkXml(const QByteArray &data) {
    if (data.trimmed().isEmpty())
        return QStringLiteral("empty file");
    QXmlStreamReader xml(data);
    bool sawRoot = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && !sawRoot) {
            sawRoot = true;
            if (xml.name() != QLatin1String("ui"))
                return QStringLiteral("root element is <%1>, not <ui>").arg(xml.name());
        }
        if (xml.isDTD())
            return QStringLiteral("document type declarations are not allowed");
    }
    if (xml.hasError())
        return QStringLiteral("not well-formed XML (line %1: %2)")
            .arg(xml.lineNumber())
            .arg(xml.errorString());
    if (!sawRoot)
        return QStringLiteral("empty file");
    return QString();
}

bool kindOf(QWidget *widget, Kind *kind) {
    if (dynamic_cast<NumericField *>(widget))
        *kind = Kind::Numeric;
    else if (qobject_cast<QPushButton *>(widget))
        *kind = Kind::Button;
    else if (dynamic_cast<PortRing *>(widget))
        *kind = Kind::Ring;
    else
        return false;
    return true;
}

QString describe(QWidget *widget) {
    return QStringLiteral("widget '%1' (%2)")
        .arg(widget->objectName(), widget->metaObject()->className());
}

// Reads the engine's properties off a freshly built form into *panel.
// Returns 0, or an error code with *why set.
int bindPanel(QWidget *form, int panelId, Panel *panel, QString *why) {
    if (qobject_cast<QDialog *>(form)) {
        // A dialog closes itself on Escape without a close request.
        *why = QStringLiteral("the top-level widget is a QDialog; use a QWidget");
        return ENGINE_ERR_FORMAT;
    }
    bool ok = false;
    const QVariant id = form->property(kPanelIdProperty);
    const int formId = id.toInt(&ok);
    if (!id.isValid() || !ok || formId != panelId) {
        *why = id.isValid()
                   ? QStringLiteral("holds panel %1, not panel %2").arg(id.toString()).arg(panelId)
                   : QStringLiteral("has no panel %1 (no '%2' property on the form)")
                         .arg(panelId)
                         .arg(kPanelIdProperty);
        return ENGINE_ERR_PANEL;
    }
    panel->window = form;
    const QVariant panelCallback = form->property(kCallbackProperty);
    if (panelCallback.isValid()) {
        const CallbackEntry *entry = findCallback(panelCallback.toString());
        if (!entry || !entry->panel) {
            *why = QStringLiteral("panel callback '%1' is not registered")
                       .arg(panelCallback.toString());
            return ENGINE_ERR_CALLBACK;
        }
        panel->callback = entry->panel;
    }
    for (QWidget *widget : form->findChildren<QWidget *>()) {
        const QVariant controlId = widget->property(kControlIdProperty);
        const QVariant callback = widget->property(kCallbackProperty);
        if (!controlId.isValid()) {
            if (callback.isValid()) {
                *why = QStringLiteral("%1 has a callback but no '%2'")
                           .arg(describe(widget), kControlIdProperty);
                return ENGINE_ERR_FORMAT;
            }
            continue;
        }
        const int cid = controlId.toInt(&ok);
        if (!ok || cid <= 0 || controlId.typeId() == QMetaType::Bool) {
            *why = QStringLiteral("%1 has control ID '%2'; it must be a positive number")
                       .arg(describe(widget), controlId.toString());
            return ENGINE_ERR_FORMAT;
        }
        if (panel->controls.count(cid)) {
            *why = QStringLiteral("control ID %1 is used twice").arg(cid);
            return ENGINE_ERR_FORMAT;
        }
        Control control{widget, Kind::Numeric, nullptr};
        if (!kindOf(widget, &control.kind)) {
            *why = QStringLiteral("%1 cannot be a control: use QDoubleSpinBox, QPushButton "
                                  "or QComboBox")
                       .arg(describe(widget));
            return ENGINE_ERR_TYPE;
        }
        if (callback.isValid()) {
            const CallbackEntry *entry = findCallback(callback.toString());
            if (!entry || !entry->control) {
                *why = QStringLiteral("control callback '%1' of %2 is not registered")
                           .arg(callback.toString(), describe(widget));
                return ENGINE_ERR_CALLBACK;
            }
            control.callback = entry->control;
        }
        panel->controls[cid] = control;
    }
    return 0;
}

void connectPanel(int handle, Panel *panel, std::future<QStringList> &machinePorts) {
    panel->window->installEventFilter(new PanelEvents(handle, panel->window));
    for (auto &[cid, control] : panel->controls) {
        const int id = cid;
        switch (control.kind) {
        case Kind::Numeric: {
            auto *field = static_cast<NumericField *>(control.widget.data());
            field->adoptRules();
            field->onCommit = [handle, id] { sendCommit(handle, id); };
            break;
        }
        case Kind::Button:
            QObject::connect(static_cast<QPushButton *>(control.widget.data()),
                             &QPushButton::clicked, [handle, id] { sendCommit(handle, id); });
            break;
        case Kind::Ring: {
            auto *ring = static_cast<PortRing *>(control.widget.data());
            ring->adoptItems(machinePorts.valid() ? machinePorts.get() : QStringList());
            QObject::connect(ring, qOverload<int>(&QComboBox::activated),
                             [handle, id] { sendCommit(handle, id); });
            break;
        }
        }
    }
}

} // namespace

void RegisterCallbacks(const CallbackEntry *table, std::size_t count) {
    registered.assign(table, table + count);
}

int LoadPanel(int parent, const char *fileName, int panelId) {
    if (!qApp)
        return ENGINE_ERR_NOT_STARTED;
    const QString name = QString::fromUtf8(fileName ? fileName : "");
    if (parent != 0) {
        engineReport(name, "only top-level panels are supported");
        return ENGINE_ERR_ARGUMENT;
    }
    QStringList tried;
    const QString path = name.isEmpty() ? QString() : resolvePanelFile(name, &tried);
    if (path.isEmpty()) {
        engineReport(name.isEmpty() ? QStringLiteral("panel file") : name,
                     tried.isEmpty() ? QStringLiteral("no file name given")
                                     : QStringLiteral("not found in %1").arg(tried.join(" or ")));
        return ENGINE_ERR_FILE;
    }
    QFile file(path);
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        engineReport(path, info.exists() ? QStringLiteral("not a regular file")
                                         : QStringLiteral("not found"));
        return ENGINE_ERR_FILE;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        engineReport(path, file.errorString());
        return ENGINE_ERR_FILE;
    }
    if (file.size() > kMaxPanelFileSize) {
        engineReport(path, "too large to be a panel file");
        return ENGINE_ERR_FORMAT;
    }
    QByteArray data = file.readAll();
    const QString xmlProblem = checkXml(data);
    if (!xmlProblem.isEmpty()) {
        engineReport(path, xmlProblem);
        return ENGINE_ERR_FORMAT;
    }

    // Asking the system for its serial ports takes as long as building the
    // whole form; do both at once.
    std::future<QStringList> machinePorts = std::async(std::launch::async, engineListPorts);

    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    const std::unique_ptr<PanelLoader> made = PanelLoader::make();
    PanelLoader &loader = *made;
    loader.setWorkingDirectory(QFileInfo(path).absoluteDir());
    capturedMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    QWidget *form = loader.load(&buffer, nullptr);
    qInstallMessageHandler(previous);
    if (!form) {
        QString why = loader.errorString();
        if (why.isEmpty() && !capturedMessages.isEmpty())
            why = capturedMessages.first();
        engineReport(path, why.isEmpty() ? QStringLiteral("not a usable form") : why.simplified());
        return ENGINE_ERR_FORMAT;
    }

    Panel panel;
    QString why;
    const int rc = bindPanel(form, panelId, &panel, &why);
    if (rc < 0) {
        delete form;
        engineReport(path, why);
        return rc;
    }
    const int handle = nextPanelHandle++;
    Panel &stored = panels[handle] = panel;
    connectPanel(handle, &stored, machinePorts);
    return handle;
}

int DisplayPanel(int panel) {
    Panel *p = findPanel(panel);
    if (!p)
        return ENGINE_ERR_PANEL;
    p->window->show();
    p->window->raise();
    p->window->activateWindow();
    lastShownPanel = panel;
    return 0;
}

int DiscardPanel(int panel) {
    auto it = panels.find(panel);
    if (it == panels.end())
        return ENGINE_ERR_PANEL;
    // Forget the panel before its widgets go: focus moving out of a field
    // while they are torn down must not reach a callback.
    QPointer<QWidget> window = it->second.window;
    panels.erase(it);
    delete window.data();
    return 0;
}

QWidget *enginePanelWidget(int panel) {
    Panel *p = findPanel(panel);
    return p ? p->window.data() : nullptr;
}

QWidget *engineControlWidget(int panel, int control) {
    Panel *p = findPanel(panel);
    if (!p)
        return nullptr;
    auto it = p->controls.find(control);
    return it == p->controls.end() ? nullptr : it->second.widget.data();
}

QWidget *enginePopupParent() {
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return enginePanelWidget(lastShownPanel);
}

int GetCtrlVal(int panel, int control, int *value) {
    Control *c = nullptr;
    const int rc = findControl(panel, control, Kind::Ring, &c);
    if (rc < 0)
        return rc;
    // A ring item's value is its 1-based position; 0 for an empty ring.
    *value = static_cast<QComboBox *>(c->widget.data())->currentIndex() + 1;
    return 0;
}

int GetCtrlVal(int panel, int control, float *value) {
    Control *c = nullptr;
    const int rc = findControl(panel, control, Kind::Numeric, &c);
    if (rc < 0)
        return rc;
    *value = static_cast<float>(static_cast<NumericField *>(c->widget.data())->value());
    return 0;
}

int GetCtrlIndex(int panel, int control, int *index) {
    Control *c = nullptr;
    const int rc = findControl(panel, control, Kind::Ring, &c);
    if (rc < 0)
        return rc;
    *index = static_cast<QComboBox *>(c->widget.data())->currentIndex();
    return *index < 0 ? ENGINE_ERR_RANGE : 0;
}

int GetLabelFromIndex(int panel, int control, int index, std::string *label) {
    Control *c = nullptr;
    const int rc = findControl(panel, control, Kind::Ring, &c);
    if (rc < 0)
        return rc;
    auto *ring = static_cast<QComboBox *>(c->widget.data());
    label->clear();
    if (index < 0 || index >= ring->count())
        return ENGINE_ERR_RANGE;
    *label = ring->itemText(index).toStdString();
    return 0;
}

int GetLabelFromIndex(int panel, int control, int index, char *label, std::size_t capacity) {
    std::string text;
    const int rc = GetLabelFromIndex(panel, control, index, &text);
    if (capacity > 0)
        label[0] = '\0';
    if (rc < 0)
        return rc;
    // A cut device name would name another device: refuse instead.
    if (text.size() + 1 > capacity)
        return ENGINE_ERR_RANGE;
    std::memcpy(label, text.c_str(), text.size() + 1);
    return 0;
}

int SetCtrlAttribute(int panel, int control, int attribute, int value) {
    Panel *p = findPanel(panel);
    if (!p)
        return ENGINE_ERR_PANEL;
    QWidget *widget = engineControlWidget(panel, control);
    if (!widget)
        return ENGINE_ERR_CONTROL;
    switch (attribute) {
    case ATTR_DIMMED:
        widget->setEnabled(value == 0);
        return 0;
    case ATTR_SEND_STATE: {
        auto *field = dynamic_cast<NumericField *>(widget);
        if (!field)
            return ENGINE_ERR_TYPE;
        switch (value) {
        case SEND_STATE_SENT:
            field->setSendMark(NumericField::Mark::None);
            return 0;
        case SEND_STATE_PORT_CLOSED:
            field->setSendMark(NumericField::Mark::PortClosed);
            return 0;
        case SEND_STATE_FAILED:
            field->setSendMark(NumericField::Mark::SendFailed);
            return 0;
        }
        return ENGINE_ERR_ARGUMENT;
    }
    }
    return ENGINE_ERR_ARGUMENT;
}
