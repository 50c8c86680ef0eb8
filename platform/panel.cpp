// Panels: loading a Designer form as a panel, binding its callbacks by name,
// and the control operations.
#include "platform/engine_qt.h"
#include "platform/panel_file.h"
#include "platform/port_ring.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// The names a panel file uses for the engine's own data, as dynamic
// properties of its widgets.
const char *const kPanelIdProperty = "panelId";
const char *const kControlIdProperty = "controlId";
// Read on the form as well as on its widgets: bindPanel takes the entry's panel pointer for the
// form and its control pointer for a widget.
const char *const kCallbackProperty = "callback";

// Set once by bindPanel from the widget's class. The static_casts in connectPanel and in the value
// getters rely on it.
enum class Kind { Numeric, Button, Ring };

struct Control {
    // Becomes null when Qt deletes the widget, so a lookup answers with an error instead of
    // following a dangling pointer.
    QPointer<QWidget> widget;
    Kind kind;
    CtrlCallbackPtr callback;
};

struct Panel {
    QPointer<QWidget> window;
    PanelCallbackPtr callback = nullptr;
    std::map<int, Control> controls;
};

// An entry stays until DiscardPanel erases it, even if its window has gone by another way;
// findPanel treats such an entry as absent.
std::map<int, Panel> panels;
// Counts up and never goes back, so a late event for a discarded panel finds nothing rather than a
// newer panel. 0 stays free for "no parent" and "none shown yet".
int nextPanelHandle = 1;
int lastShownPanel = 0;
// The entries are copied but their name pointers still lead to the caller's strings, which must
// outlive every later LoadPanel.
std::vector<CallbackEntry> registered;

// The first entry of that name wins, and entries without a name are skipped. The pointer holds
// until the next RegisterCallbacks.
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

// Looks a control up and checks its kind: 0 with *out set, or an error code.
int findControl(int panel, int control, Kind kind, Control **out) {
    // Panel, then control, then kind: the code returned names the first of these that fails, and
    // *out is then left unset.
    Panel *p = findPanel(panel);
    if (!p)
        return ENGINE_ERR_PANEL;
    auto it = p->controls.find(control);
    if (it == p->controls.end() || !it->second.widget)
        return ENGINE_ERR_CONTROL;
    if (it->second.kind != kind)
        return ENGINE_ERR_TYPE;
    *out = &it->second;
    return 0;
}

// The window icon, once the first panel is on screen: reading the image
// looks up Qt's image format plugins, which would hold up the first
// window by milliseconds for a picture only the task bar shows. A bitmap:
// the SVG would pull in the SVG plugin and library, for 64 pixels.
void giveIconOnce() {
    static bool given = false;
    if (given)
        return;
    given = true;
    // A zero timer fires from the event loop after the current paint event has returned, so
    // loading the image does not delay that paint.
    QTimer::singleShot(
        0, [] { QApplication::setWindowIcon(QIcon(QStringLiteral(":/kelvadro/kelvadro.png"))); });
}

// Turns window-system requests on the panel into panel callback events. A
// close request never closes the panel by itself: the program decides.
class PanelEvents : public QObject {
  public:
    // The window is both the parent and the one object watched, so the filter is deleted together
    // with it.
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
            // Ignoring the event keeps the window open, and returning true keeps it from the
            // widget's own close handling. The other events return false and go on to the widget
            // as usual.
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
        // Handle and callback are copied to locals so that the lambda does not capture this
        // filter, which would be deleted with its window if the callback discards the panel.
        const int handle = handle_;
        Panel *p = findPanel(handle);
        if (!p || !p->callback)
            return;
        PanelCallbackPtr callback = p->callback;
        engineDispatch([=] { callback(handle, event, nullptr, 0, 0); });
    }

    int handle_;
};

// Looks the control up by number on each signal instead of keeping a pointer, so a signal from a
// panel already forgotten ends here. A control without a callback is legal and does nothing.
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
        *why = QCoreApplication::translate("PanelFile",
                                           "the top-level widget is a QDialog; use a QWidget");
        return ENGINE_ERR_FORMAT;
    }
    bool ok = false;
    const QVariant id = form->property(kPanelIdProperty);
    const int formId = id.toInt(&ok);
    if (!id.isValid() || !ok || formId != panelId) {
        *why = id.isValid()
                   ? QCoreApplication::translate("PanelFile", "holds panel %1, not panel %2")
                         .arg(id.toString())
                         .arg(panelId)
                   : QCoreApplication::translate("PanelFile",
                                                 "has no panel %1 (no '%2' property on the form)")
                         .arg(panelId)
                         .arg(kPanelIdProperty);
        return ENGINE_ERR_PANEL;
    }
    // From here on *panel is partly filled. A later error leaves it so, and LoadPanel then drops
    // it and deletes the form.
    panel->window = form;
    const QVariant panelCallback = form->property(kCallbackProperty);
    // A panel may do without a callback, but a name that is given must be registered with a panel
    // function: a misspelt name fails the load instead of leaving the panel mute.
    if (panelCallback.isValid()) {
        const CallbackEntry *entry = findCallback(panelCallback.toString());
        if (!entry || !entry->panel) {
            *why = QCoreApplication::translate("PanelFile", "panel callback '%1' is not registered")
                       .arg(panelCallback.toString());
            return ENGINE_ERR_CALLBACK;
        }
        panel->callback = entry->panel;
    }
    // The search is recursive, so controls inside group boxes count. It also meets parts Qt makes
    // itself, such as a spin box's line edit, which carry neither property and are passed over.
    for (QWidget *widget : form->findChildren<QWidget *>()) {
        const QVariant controlId = widget->property(kControlIdProperty);
        const QVariant callback = widget->property(kCallbackProperty);
        if (!controlId.isValid()) {
            if (callback.isValid()) {
                *why = QCoreApplication::translate("PanelFile", "%1 has a callback but no '%2'")
                           .arg(describe(widget), kControlIdProperty);
                return ENGINE_ERR_FORMAT;
            }
            continue;
        }
        const int cid = controlId.toInt(&ok);
        // Qt converts true to 1, which would pass as a control ID, so a bool is refused by its
        // type.
        if (!ok || cid <= 0 || controlId.typeId() == QMetaType::Bool) {
            *why = QCoreApplication::translate(
                       "PanelFile", "%1 has control ID '%2'; it must be a positive number")
                       .arg(describe(widget), controlId.toString());
            return ENGINE_ERR_FORMAT;
        }
        // Storing a second widget under the same ID would overwrite the first, which would then be
        // on screen but out of the program's reach.
        if (panel->controls.count(cid)) {
            *why = QCoreApplication::translate("PanelFile", "control ID %1 is used twice").arg(cid);
            return ENGINE_ERR_FORMAT;
        }
        // Numeric is only a placeholder here; kindOf sets the real kind or the load fails.
        Control control{widget, Kind::Numeric, nullptr};
        if (!kindOf(widget, &control.kind)) {
            *why = QCoreApplication::translate(
                       "PanelFile", "%1 cannot be a control: use QDoubleSpinBox, QPushButton "
                                    "or QComboBox")
                       .arg(describe(widget));
            return ENGINE_ERR_TYPE;
        }
        if (callback.isValid()) {
            const CallbackEntry *entry = findCallback(callback.toString());
            if (!entry || !entry->control) {
                *why = QCoreApplication::translate("PanelFile",
                                                   "control callback '%1' of %2 is not registered")
                           .arg(callback.toString(), describe(widget));
                return ENGINE_ERR_CALLBACK;
            }
            control.callback = entry->control;
        }
        panel->controls[cid] = control;
    }
    return 0;
}

// Call it only once the panel is stored in the map under this handle: the events and commits wired
// here find their callback through that handle.
void connectPanel(int handle, Panel *panel) {
    panel->window->installEventFilter(new PanelEvents(handle, panel->window));
    for (auto &[cid, control] : panel->controls) {
        // A plain copy, because a structured binding cannot be captured by a lambda before C++20.
        const int id = cid;
        switch (control.kind) {
        case Kind::Numeric: {
            auto *field = static_cast<NumericField *>(control.widget.data());
            // Comes after the form is built, so that these rules override what the panel file set,
            // and the text the field then shows becomes its committed text.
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
            ring->adoptItems();
            // activated fires when the user picks an item, even the current one, but not when code
            // changes the index, so a selection set by the program sends no commit.
            QObject::connect(ring, qOverload<int>(&QComboBox::activated),
                             [handle, id] { sendCommit(handle, id); });
            break;
        }
        }
    }
}

} // namespace

// Replaces the whole table, so it has to run before the LoadPanel that needs it. Panels already
// loaded keep the function pointers they were bound to.
void RegisterCallbacks(const CallbackEntry *table, std::size_t count) {
    registered.assign(table, table + count);
}

// Reads, builds, binds, stores and connects, in that order. The result is a positive handle or an
// error code; the new panel stays off the screen until DisplayPanel.
int LoadPanel(int parent, const char *fileName, int panelId) {
    if (!qApp)
        return ENGINE_ERR_NOT_STARTED;
    const QString name = QString::fromUtf8(fileName ? fileName : "");
    if (parent != 0) {
        engineReport(
            name, QCoreApplication::translate("PanelFile", "only top-level panels are supported"));
        return ENGINE_ERR_ARGUMENT;
    }
    QString path;
    QByteArray data;
    const int read = engineReadPanelFile(name, &data, &path);
    if (read < 0)
        return read;
    QWidget *form = engineBuildForm(data, path);
    if (!form)
        return ENGINE_ERR_FORMAT;

    Panel panel;
    QString why;
    // Bound in a local Panel first: a form that fails gets no handle and no map entry, so deleting
    // the form is all the undoing needed.
    const int rc = bindPanel(form, panelId, &panel, &why);
    if (rc < 0) {
        delete form;
        engineReport(path, why);
        return rc;
    }
    const int handle = nextPanelHandle++;
    Panel &stored = panels[handle] = panel;
    connectPanel(handle, &stored);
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

// Searches the map itself, not through findPanel, so an entry whose window is already gone can
// still be removed; deleting the null pointer then does nothing.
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

// The fallback can be null, when no panel was shown yet or the last one shown has been discarded.
QWidget *enginePopupParent() {
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return enginePanelWidget(lastShownPanel);
}

// The third item has index 2 and gives 3; an empty ring has index -1 and gives 0, with no error.
int GetCtrlVal(int panel, int control, int *value) {
    Control *c = nullptr;
    const int rc = findControl(panel, control, Kind::Ring, &c);
    if (rc < 0)
        return rc;
    // A ring item's value is its 1-based position; 0 for an empty ring.
    *value = static_cast<QComboBox *>(c->widget.data())->currentIndex() + 1;
    return 0;
}

// A float cannot hold every hundredth at the top of the range: 65535.99 comes out as
// 65535.98828125. In a commit callback this is already the new number, since the field sets its
// value before it calls onCommit.
int GetCtrlVal(int panel, int control, float *value) {
    Control *c = nullptr;
    const int rc = findControl(panel, control, Kind::Numeric, &c);
    if (rc < 0)
        return rc;
    *value = static_cast<float>(static_cast<NumericField *>(c->widget.data())->value());
    return 0;
}

// Counts from 0, unlike GetCtrlVal on the same ring. With nothing selected *index is set to -1 and
// the call returns a range error as well.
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
    // Cleared before the range check, so a bad index leaves an empty label and not the caller's
    // old one. A failed lookup above leaves it untouched.
    label->clear();
    if (index < 0 || index >= ring->count())
        return ENGINE_ERR_RANGE;
    *label = ring->itemText(index).toStdString();
    return 0;
}

int GetLabelFromIndex(int panel, int control, int index, char *label, std::size_t capacity) {
    std::string text;
    const int rc = GetLabelFromIndex(panel, control, index, &text);
    // Done before the error checks, so after any failure the buffer holds an empty string,
    // provided it has room for one byte.
    if (capacity > 0)
        label[0] = '\0';
    if (rc < 0)
        return rc;
    // A cut device name would name another device: refuse instead.
    if (text.size() + 1 > capacity)
        return ENGINE_ERR_RANGE;
    // Copies the terminator too. "/dev/ttyUSB0" is 12 bytes and needs a capacity of 13; with 12 it
    // is refused above and the label stays empty.
    std::memcpy(label, text.c_str(), text.size() + 1);
    return 0;
}

int SetCtrlAttribute(int panel, int control, int attribute, int value) {
    Panel *p = findPanel(panel);
    if (!p)
        return ENGINE_ERR_PANEL;
    // Looked up without a kind, because dimming applies to every control; the send state checks
    // for a numeric field itself.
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
        // A commit leaves the field marked Unconfirmed, and the program answers here. The answer
        // shows only while the text is unchanged: mark() puts a refused or edited text before it.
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
        // An unknown state is an error and leaves the field's mark as it was.
        return ENGINE_ERR_ARGUMENT;
    }
    }
    return ENGINE_ERR_ARGUMENT;
}
