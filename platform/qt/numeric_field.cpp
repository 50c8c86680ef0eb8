#include "platform/qt/numeric_field.h"

#include <QApplication>

#include "platform/field_text.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

FieldLocale fieldLocale(const QLocale &locale) {
    FieldLocale field;
    field.separator = locale.decimalPoint().toStdU32String();
    const std::u32string zero = locale.zeroDigit().toStdU32String();
    if (zero.size() == 1)
        field.zero = zero[0];
    return field;
}

QString fromU32(const std::u32string &text) {
    return QString::fromStdU32String(text);
}

} // namespace

NumericField::NumericField(QWidget *parent) : QDoubleSpinBox(parent) {
    setButtonSymbols(NoButtons);
    QObject::connect(lineEdit(), &QLineEdit::textEdited, [this] {
        state_.edit();
        showMark();
    });
}

bool NumericField::parse(const QString &text, const QLocale &locale, double *value) {
    return FieldTextParse(text.toStdU32String(), fieldLocale(locale), value);
}

QString NumericField::allowedForm(const QLocale &locale) {
    const FieldLocale field = fieldLocale(locale);
    QString why = QCoreApplication::translate("NumericField", FieldTextAllowed(field))
                      .arg(fromU32(field.separator));
    if (field.zero != U'0')
        why = why.arg(fromU32(FieldTextDigitRange(field)));
    return why;
}

void NumericField::adoptRules(double value) {
    // Whatever the panel file says, a field speaks the operator's locale,
    // holds 0 ... 65535.99 to the hundredth, and adds nothing to the text.
    setLocale(QLocale());
    // Setting the decimals reformats and remeasures the field, a tenth of a
    // millisecond each at start-up: only where the file asked for others.
    if (decimals() != 2)
        setDecimals(2);
    setRange(0, kFieldMaxHundredths / 100.0);
    setPrefix(QString());
    setSuffix(QString());
    setSpecialValueText(QString());
    setWrapping(false);
    setAccelerated(false);
    setGroupSeparatorShown(false);
    setButtonSymbols(NoButtons);
    setKeyboardTracking(false);
    setSingleStep(0);
    // The loader set the value before the range it belongs to was there.
    setValue(value);
    // Designer writes a field's own style as bare declarations, which no
    // rule appended after them could combine with: make them a rule.
    panelStyle_ = styleSheet();
    if (!panelStyle_.trimmed().isEmpty() && !panelStyle_.contains(QLatin1Char('{')))
        panelStyle_ = QStringLiteral("QAbstractSpinBox { %1 }").arg(panelStyle_);
    const QPalette system = QApplication::palette(this);
    hasPanelPalette_ = palette().color(QPalette::Text) != system.color(QPalette::Text) ||
                       palette().color(QPalette::Base) != system.color(QPalette::Base);
    if (hasPanelPalette_)
        panelPalette_ = palette();
    state_.start(shownText());
    shown_ = Mark::None;
    showMark();
}

void NumericField::setSendMark(Mark mark) {
    state_.committedMark = mark;
    showMark();
}

NumericField::Mark NumericField::mark() const {
    return state_.mark(shownText());
}

void NumericField::showMark() {
    const Mark mark = this->mark();
    if (mark == shown_)
        return;
    shown_ = mark;
    const QString why = mark == Mark::Refused
                            ? allowedForm(locale())
                            : QCoreApplication::translate("NumericField",
                                                          FieldMarkText(mark, fieldLocale(locale())));
    setToolTip(why);
    setAccessibleDescription(why);
    // Seen without hovering, in light and dark themes alike: italics for any
    // value that has not gone out, a red frame for one that cannot.
    QFont f = font();
    f.setItalic(mark != Mark::None);
    setFont(f);
    // The field's name makes the mark's rule outweigh any rule of the panel
    // file's for the same field.
    const QString self = objectName().isEmpty()
                             ? QStringLiteral("QAbstractSpinBox")
                             : QStringLiteral("QAbstractSpinBox#%1").arg(objectName());
    QString style = panelStyle_;
    // Under a sheet of its own the field's palette goes: the file's
    // palette colours go into the sheet with the mark.
    QString colours;
    if (hasPanelPalette_)
        colours = QStringLiteral(" color: %1; background-color: %2;")
                      .arg(panelPalette_.color(QPalette::Text).name(),
                           panelPalette_.color(QPalette::Base).name());
    if (mark == Mark::Refused)
        style += QStringLiteral("\n%1 { border: 2px solid #d32f2f;%2 }").arg(self, colours);
    else if (mark != Mark::None)
        style += QStringLiteral("\n%1 { border: 2px dashed #e08a00;%2 }").arg(self, colours);
    if (style != styleSheet()) {
        setStyleSheet(style);
        if (hasPanelPalette_)
            setPalette(panelPalette_);
    }
}

QSize NumericField::sizeHint() const {
    if (shown_ == Mark::None || !plainHint_.isValid())
        plainHint_ = QDoubleSpinBox::sizeHint();
    return plainHint_;
}

QSize NumericField::minimumSizeHint() const {
    if (shown_ == Mark::None || !plainMinimum_.isValid())
        plainMinimum_ = QDoubleSpinBox::minimumSizeHint();
    return plainMinimum_;
}

void NumericField::stepBy(int) {}

QAbstractSpinBox::StepEnabled NumericField::stepEnabled() const {
    return StepNone;
}

QValidator::State NumericField::validate(QString &input, int &) const {
    // Never Invalid: a refused key would silently turn one number into
    // another (70000 into 7000). A text that is not a number stays, marked.
    double value = 0;
    return parse(input, locale(), &value) ? QValidator::Acceptable : QValidator::Intermediate;
}

void NumericField::fixup(QString &) const {}

double NumericField::valueFromText(const QString &text) const {
    double parsed = 0;
    return parse(text, locale(), &parsed) ? parsed : value();
}

QString NumericField::textFromValue(double value) const {
    // The shortest form of the same number: "12.9", not "12.90".
    return fromU32(FieldTextFormat(value, fieldLocale(locale())));
}

void NumericField::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        event->ignore();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held Enter repeats; only the press the operator made commits. On
        // X11 a repeat is a release and a press at the same instant, which Qt
        // does not always flag when it reads them late (while a send blocks).
        if (!event->isAutoRepeat() &&
            !(event->timestamp() != 0 && event->timestamp() == enterReleasedAt_))
            commit();
        event->accept();
        return;
    case Qt::Key_Escape: {
        std::u32string restored;
        if (state_.takeBack(shownText(), &restored)) {
            const QString committedText = fromU32(restored);
            double committed = 0;
            if (parse(committedText, locale(), &committed))
                setValue(committed);
            lineEdit()->setText(committedText);
            showMark();
            event->accept();
            return;
        }
        break;
    }
    default:
        break;
    }
    QDoubleSpinBox::keyPressEvent(event);
}

void NumericField::keyReleaseEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        enterReleasedAt_ = event->timestamp();
    QDoubleSpinBox::keyReleaseEvent(event);
}

void NumericField::focusOutEvent(QFocusEvent *event) {
    // Only a move to another widget leaves the field; the window losing
    // activation (another program, a pop-up) does not, so switching away in
    // the middle of typing sends nothing.
    const Qt::FocusReason reason = event->reason();
    const bool leaving = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                         reason != Qt::MenuBarFocusReason;
    // Not the spin box's own handling: it would put the last value back over
    // a text that is not a number, and the operator would lose it unseen.
    lineEdit()->event(event);
    QWidget::focusOutEvent(event);
    if (leaving && state_.edited)
        commit();
}

void NumericField::wheelEvent(QWheelEvent *event) {
    event->ignore();
}

template <typename Handle> void NumericField::keepingTypedText(Handle handle) {
    QLineEdit *edit = lineEdit();
    const QString typed = edit->text();
    const int cursor = edit->cursorPosition();
    handle();
    if (edit->text() == typed)
        return;
    if (state_.edited || state_.refused || typed.toStdU32String() != state_.committed) {
        const QSignalBlocker quiet(edit);
        edit->setText(typed);
        edit->setCursorPosition(cursor);
    } else {
        // Nothing typed: the committed value, shown anew (in a new locale).
        state_.committed = shownText();
    }
    showMark();
}

void NumericField::showEvent(QShowEvent *event) {
    keepingTypedText([&] { QDoubleSpinBox::showEvent(event); });
}

void NumericField::hideEvent(QHideEvent *event) {
    keepingTypedText([&] { QDoubleSpinBox::hideEvent(event); });
}

void NumericField::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LocaleChange)
        keepingTypedText([&] { QDoubleSpinBox::changeEvent(event); });
    else
        QDoubleSpinBox::changeEvent(event);
}

void NumericField::commit() {
    double parsed = 0;
    std::u32string shortest;
    if (!state_.commit(shownText(), fieldLocale(locale()), &parsed, &shortest)) {
        showMark();
        return;
    }
    setValue(parsed); // shows the number's shortest form
    selectAll();      // the next value typed replaces this one
    // Not marked as sent until the program says it went out.
    showMark();
    if (onCommit)
        onCommit();
}

std::u32string NumericField::shownText() const {
    return text().toStdU32String();
}
