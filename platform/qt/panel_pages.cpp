#include "platform/qt/panel_pages.h"

#include "platform/page_keys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>

#include <utility>
#include <vector>

namespace {

// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp in anything on a tab
// widget's pages or its bar, turned by the shared rule: Qt's own Ctrl+Tab
// goes round even while the key is held.
class PageKeys : public QObject {
  public:
    PageKeys(QTabWidget *tabs) : QObject(tabs), tabs_(tabs) {}

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        auto *key = static_cast<QKeyEvent *>(event);
        const bool pageKey = key->key() == Qt::Key_PageDown || key->key() == Qt::Key_PageUp ||
                             key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (!(key->modifiers() & Qt::ControlModifier) || !pageKey || tabs_->count() < 2)
            return QObject::eventFilter(watched, event);
        // The innermost tab widget takes it, as with Ctrl+Tab.
        auto *w = qobject_cast<QWidget *>(watched);
        QWidget *inner = w;
        while (inner && !qobject_cast<QTabWidget *>(inner))
            inner = inner->parentWidget();
        if (inner != tabs_)
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept(); // ours, not a shortcut's
            return true;
        }
        const bool back = key->key() == Qt::Key_PageUp || key->key() == Qt::Key_Backtab ||
                          (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        tabs_->setCurrentIndex(
            PageKeyTurn(tabs_->count(), tabs_->currentIndex(), back, key->isAutoRepeat()));
        return true;
    }

  private:
    QTabWidget *tabs_;
};

// The tab widgets and pages a widget is on, outermost first.
std::vector<std::pair<QTabWidget *, QWidget *>> pagesOf(QWidget *w, QWidget *form) {
    std::vector<std::pair<QTabWidget *, QWidget *>> path;
    for (QWidget *child = w; child && child != form; child = child->parentWidget()) {
        QWidget *parent = child->parentWidget();
        // A page's parent is the tab widget's stack, whose parent is the tab widget.
        auto *tabs = parent ? qobject_cast<QTabWidget *>(parent->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(child) >= 0)
            path.insert(path.begin(), {tabs, child});
    }
    return path;
}

// A label's own mnemonic shortcut, stood in for while its page is not
// shown; off whenever something shown has the same key, which then wins.
void standIn(QLabel *label, QWidget *form, const std::vector<QTabWidget *> &all) {
    const QKeySequence keys = QKeySequence::mnemonic(label->text());
    if (keys.isEmpty() || !label->buddy())
        return;
    auto *shortcut = new QShortcut(keys, form);
    shortcut->setContext(Qt::WindowShortcut);
    QPointer<QLabel> guarded(label);
    auto update = [shortcut, guarded, form, keys] {
        if (!guarded)
            return;
        bool taken = guarded->isVisibleTo(form);
        for (QLabel *other : form->findChildren<QLabel *>())
            taken = taken || (other->buddy() && other->isVisibleTo(form) &&
                              QKeySequence::mnemonic(other->text()) == keys);
        for (QTabBar *bar : form->findChildren<QTabBar *>())
            for (int i = 0; i < bar->count(); ++i)
                taken = taken || (bar->isVisibleTo(form) &&
                                  QKeySequence::mnemonic(bar->tabText(i)) == keys);
        shortcut->setEnabled(!taken);
    };
    QObject::connect(shortcut, &QShortcut::activated, form, [guarded, form] {
        if (!guarded)
            return;
        for (const auto &[tabs, page] : pagesOf(guarded, form))
            tabs->setCurrentWidget(page);
        if (QWidget *buddy = guarded->buddy())
            buddy->setFocus(Qt::ShortcutFocusReason);
    });
    for (QTabWidget *tabs : all)
        QObject::connect(tabs, &QTabWidget::currentChanged, shortcut, update);
    update();
}

} // namespace

void enginePagesWire(QWidget *form) {
    const QList<QTabWidget *> found = form->findChildren<QTabWidget *>();
    if (found.isEmpty())
        return;
    const std::vector<QTabWidget *> all(found.begin(), found.end());
    for (QTabWidget *tabs : all) {
        auto *keys = new PageKeys(tabs);
        for (QWidget *w : tabs->findChildren<QWidget *>())
            w->installEventFilter(keys);
    }
    for (QLabel *label : form->findChildren<QLabel *>())
        if (!pagesOf(label, form).empty())
            standIn(label, form, all);
}
