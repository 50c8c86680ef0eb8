// Panels: loading a Designer form as a panel, binding its callbacks by name,
// and the control operations.
#include "platform/qt/engine_qt.h"
#include "platform/qt/panel_file.h"
#include "platform/qt/panel_pages.h"
#include "platform/qt/port_ring.h"
#include "platform/panel_registry.h"
#include "platform/panel/read.h"
#include "platform/xml_reader.h"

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

// Gives the panel the widgets of the controls the file's description
// binds: names, IDs and callbacks come from the file, as on every engine;
// Qt is asked only for the widget of a name.
// False when the toolkit built no widget of a control's name.
bool bindPanel(QWidget *form, const Form &file, const BoundPanel &bound, Panel *panel) {
    std::vector<const FormWidget *> widgets;
    FormDescribe(file, &widgets);
    panel->window = form;
    panel->callback = bound.callback;
    for (const BoundControl &control : bound.controls) {
        const QString name = QString::fromStdString(widgets[control.widget]->name);
        QWidget *widget = form->findChild<QWidget *>(name);
        if (!widget)
            return false;
        panel->controls[control.id] = Control{widget, control.kind, control.callback};
    }
    return true;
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
            const FormWidget *source = FormFind(file.top, ring->objectName().toStdString());
            ring->adoptItems(source && FormText(*source, PANEL_PROPERTY_SERIAL_PORTS) == "true");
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
    const int read = engineReadPanelFile(name, &data, &path);
    if (read < 0)
        return read;
    // What the file means is decided before the toolkit sees any of it.
    Form file;
    BoundPanel bound;
    Reason reason;
    const int judged = PanelJudge(data.toStdString(), engineXmlRead, panelId, registered.data(),
                                  registered.size(), &file, &bound, &reason);
    if (judged < 0) {
        engineReport(QString::fromStdString(PanelWhere(path.toStdString(), reason)),
                     engineReason("PanelFile", reason));
        return judged;
    }
    QWidget *form = engineBuildForm(data, path);
    if (!form)
        return ENGINE_ERR_FORMAT;
    enginePagesWire(form);

    Panel panel;
    if (!bindPanel(form, file, bound, &panel)) {
        delete form;
        engineReport(path, QCoreApplication::translate("PanelFile", PanelReasons::kNotUsable));
        return ENGINE_ERR_FORMAT;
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
