// Panels: loading a Designer form as a panel, binding its callbacks by name,
// and the control operations.
#include "platform/qt/engine_qt.h"
#include "platform/qt/panel_file.h"
#include "platform/qt/panel_pages.h"
#include "platform/qt/port_ring.h"
#include "platform/panel_registry.h"
#include "platform/panel_rules.h"
#include "platform/panel_vocabulary.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <map>
#include <memory>
#include <vector>

namespace {

struct Control {
    QPointer<QWidget> window;
    ControlKind kind;
    CtrlCallbackPtr callback;
};

struct Panel {
    QPointer<QWidget> window;
    PanelCallbackPtr callback = nullptr;
    std::map<int, Control> controls;
};

PanelRegistry<Panel> panels;
std::vector<CallbackEntry> registered;

// The window icon, once the first panel is on screen: reading the image
// looks up Qt's image format plugins, which would hold up the first
// window by milliseconds for a picture only the task bar shows. A bitmap:
// the SVG would pull in the SVG plugin and library, for 64 pixels.
void giveIconOnce() {
    static bool given = false;
    if (given)
        return;
    given = true;
    QTimer::singleShot(
        0, [] { QApplication::setWindowIcon(QIcon(QStringLiteral(":/kelvadro/kelvadro.png"))); });
}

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
        case QEvent::Paint:
            giveIconOnce();
            return false;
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
    void send(int event) { panels.event(handle_, event); }

    int handle_;
};

// A property as the shared rules read it.
PanelValue valueOf(const QVariant &property) {
    PanelValue value;
    value.present = property.isValid();
    value.text = property.toString().toStdString();
    value.isBool = property.typeId() == QMetaType::Bool;
    return value;
}

// Reads the engine's properties off a freshly built form into *panel.
// Returns 0, or an error code with *why set.
int bindPanel(QWidget *form, int panelId, Panel *panel, QString *why) {
    PanelForm described;
    described.className = form->metaObject()->className();
    described.panelId = valueOf(form->property(PANEL_PROPERTY_PANEL_ID));
    described.callback = valueOf(form->property(PANEL_PROPERTY_CALLBACK));
    const QList<QWidget *> widgets = form->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        PanelWidget w;
        // The engine's own widgets stand for the Designer classes they replace.
        w.className = dynamic_cast<NumericField *>(widget) ? "QDoubleSpinBox"
                      : dynamic_cast<PortRing *>(widget)   ? "QComboBox"
                                                           : widget->metaObject()->className();
        w.objectName = widget->objectName().toStdString();
        w.controlId = valueOf(widget->property(PANEL_PROPERTY_CONTROL_ID));
        w.callback = valueOf(widget->property(PANEL_PROPERTY_CALLBACK));
        described.widgets.push_back(w);
    }
    BoundPanel bound;
    Reason reason;
    const int rc = PanelBind(described, panelId, registered.data(), registered.size(), &bound,
                             &reason);
    if (rc < 0) {
        *why = engineReason("PanelFile", reason);
        return rc;
    }
    panel->window = form;
    panel->callback = bound.callback;
    for (const BoundControl &control : bound.controls)
        panel->controls[control.id] = Control{widgets[int(control.widget)], control.kind,
                                              control.callback};
    return 0;
}

void connectPanel(int handle, Panel *panel, const Form &file) {
    panel->window->installEventFilter(new PanelEvents(handle, panel->window));
    for (auto &[cid, control] : panel->controls) {
        const int id = cid;
        switch (control.kind) {
        case ControlKind::Numeric: {
            auto *field = static_cast<NumericField *>(control.window.data());
            const FormWidget *source = FormFind(file.top, field->objectName().toStdString());
            field->adoptRules(source ? FormFieldValue(*source) : 0);
            field->onCommit = [handle, id] { panels.commit(handle, id); };
            break;
        }
        case ControlKind::Button:
            QObject::connect(static_cast<QPushButton *>(control.window.data()),
                             &QPushButton::clicked, [handle, id] { panels.commit(handle, id); });
            break;
        case ControlKind::Ring: {
            auto *ring = static_cast<PortRing *>(control.window.data());
            ring->adoptItems();
            QObject::connect(ring, qOverload<int>(&QComboBox::activated),
                             [handle, id] { panels.commit(handle, id); });
            break;
        }
        case ControlKind::None:
            break;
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
        engineReport(name, QCoreApplication::translate("PanelFile", PanelReasons::kOnlyTopLevel));
        return ENGINE_ERR_ARGUMENT;
    }
    QString path;
    QByteArray data;
    Form file;
    const int read = engineReadPanelFile(name, &data, &file, &path);
    if (read < 0)
        return read;
    // What the file asks for is checked before the toolkit sees any of it.
    Reason reason;
    const int checked = PanelCheck(file, &reason);
    if (checked < 0) {
        engineReport(path, engineReason("PanelFile", reason));
        return checked;
    }
    QWidget *form = engineBuildForm(data, path);
    if (!form)
        return ENGINE_ERR_FORMAT;
    enginePagesWire(form);

    Panel panel;
    QString why;
    const int rc = bindPanel(form, panelId, &panel, &why);
    if (rc < 0) {
        delete form;
        engineReport(path, why);
        return rc;
    }
    const int handle = panels.add(panel);
    connectPanel(handle, panels.find(handle), file);
    return handle;
}

int DisplayPanel(int panel) {
    Panel *p = panels.find(panel);
    if (!p)
        return ENGINE_ERR_PANEL;
    p->window->show();
    p->window->raise();
    p->window->activateWindow();
    panels.shown(panel);
    return 0;
}

int DiscardPanel(int panel) {
    // Forget the panel before its widgets go: focus moving out of a field
    // while they are torn down must not reach a callback.
    Panel gone;
    if (!panels.take(panel, &gone))
        return ENGINE_ERR_PANEL;
    delete gone.window.data();
    return 0;
}

QWidget *enginePanelWidget(int panel) {
    Panel *p = panels.find(panel);
    return p ? p->window.data() : nullptr;
}

QWidget *engineControlWidget(int panel, int control) {
    Panel *p = panels.find(panel);
    if (!p)
        return nullptr;
    auto it = p->controls.find(control);
    return it == p->controls.end() ? nullptr : it->second.window.data();
}

QWidget *enginePopupParent() {
    if (QWidget *active = QApplication::activeWindow())
        return active;
    Panel *shown = panels.lastShown();
    return shown ? shown->window.data() : nullptr;
}

int GetCtrlVal(int panel, int control, int *value) {
    Control *c = nullptr;
    const int rc = panels.control(panel, control, ControlKind::Ring, &c);
    if (rc < 0)
        return rc;
    // A ring item's value is its 1-based position; 0 for an empty ring.
    *value = static_cast<QComboBox *>(c->window.data())->currentIndex() + 1;
    return 0;
}

int GetCtrlVal(int panel, int control, float *value) {
    Control *c = nullptr;
    const int rc = panels.control(panel, control, ControlKind::Numeric, &c);
    if (rc < 0)
        return rc;
    *value = static_cast<float>(static_cast<NumericField *>(c->window.data())->value());
    return 0;
}

int GetCtrlIndex(int panel, int control, int *index) {
    Control *c = nullptr;
    const int rc = panels.control(panel, control, ControlKind::Ring, &c);
    if (rc < 0)
        return rc;
    *index = static_cast<QComboBox *>(c->window.data())->currentIndex();
    return *index < 0 ? ENGINE_ERR_RANGE : 0;
}

int GetLabelFromIndex(int panel, int control, int index, std::string *label) {
    Control *c = nullptr;
    const int rc = panels.control(panel, control, ControlKind::Ring, &c);
    if (rc < 0)
        return rc;
    auto *ring = static_cast<QComboBox *>(c->window.data());
    label->clear();
    if (index < 0 || index >= ring->count())
        return ENGINE_ERR_RANGE;
    *label = ring->itemText(index).toStdString();
    return 0;
}

int SetCtrlAttribute(int panel, int control, int attribute, int value) {
    Panel *p = panels.find(panel);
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
        FieldMark mark;
        const int rc = PanelSendStateMark(value, &mark);
        if (rc == 0)
            field->setSendMark(mark);
        return rc;
    }
    }
    return ENGINE_ERR_ARGUMENT;
}
