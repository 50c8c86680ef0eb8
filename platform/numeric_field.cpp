#include "platform/numeric_field.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// In hundredths: the largest value a field takes, 65535.99.
const long kMaxHundredths = 6553599;

QString decimalSeparator(const QLocale &locale) {
    return locale.decimalPoint();
}

} // namespace

NumericField::NumericField(QWidget *parent) : QDoubleSpinBox(parent) {
    setButtonSymbols(NoButtons);
    QObject::connect(lineEdit(), &QLineEdit::textEdited, [this] {
        edited_ = true;
        refused_ = false;
        showMark();
    });
}

bool NumericField::parse(const QString &input, const QLocale &locale, double *value) {
    const QString text = input.trimmed();
    const QString separator = decimalSeparator(locale);
    int at = 0;
    long whole = 0;
    int digits = 0;
    // Whole part: counted in hundredths as it grows, stopping as soon as it
    // passes the maximum so that no run of digits can overflow.
    while (at < text.size() && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9')) {
        whole = whole * 10 + (text[at].unicode() - '0');
        if (whole * 100 > kMaxHundredths)
            return false;
        ++at;
        ++digits;
    }
    if (digits == 0)
        return false;
    long hundredths = whole * 100;
    if (at < text.size()) {
        if (!text.mid(at).startsWith(separator))
            return false;
        at += int(separator.size());
        const int decimals = int(text.size()) - at;
        if (decimals > 2)
            return false;
        for (int i = 0; i < decimals; ++i) {
            const QChar c = text[at + i];
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            hundredths += (c.unicode() - '0') * (i == 0 ? 10 : 1);
        }
    }
    if (hundredths > kMaxHundredths)
        return false;
    *value = double(hundredths) / 100.0;
    return true;
}

QString NumericField::allowedForm(const QLocale &locale) {
    return tr("Not sent: enter a number from 0 to 65535, up to 2 decimals after \"%1\"")
        .arg(decimalSeparator(locale));
}

void NumericField::adoptRules() {
    // Whatever the panel file says, a field speaks the operator's locale,
    // holds 0 ... 65535.99 to the hundredth, and adds nothing to the text.
    setLocale(QLocale());
    setDecimals(2);
    setRange(0, kMaxHundredths / 100.0);
    setPrefix(QString());
    setSuffix(QString());
    setSpecialValueText(QString());
    setWrapping(false);
    setAccelerated(false);
    setGroupSeparatorShown(false);
    setButtonSymbols(NoButtons);
    setKeyboardTracking(false);
    setSingleStep(0);
    panelStyle_ = styleSheet();
    committedText_ = text();
    committedMark_ = Mark::None;
    edited_ = refused_ = false;
    shown_ = Mark::None;
    showMark();
}

void NumericField::setSendMark(Mark mark) {
    committedMark_ = mark;
    showMark();
}

NumericField::Mark NumericField::mark() const {
    if (refused_)
        return Mark::Refused;
    if (text() != committedText_)
        return Mark::Edited;
    return committedMark_;
}

void NumericField::showMark() {
    const Mark mark = this->mark();
    if (mark == shown_)
        return;
    shown_ = mark;
    QString why;
    switch (mark) {
    case Mark::None:
        break;
    case Mark::Edited:
        why = tr("Not sent: edited; Enter sends it, Escape takes it back");
        break;
    case Mark::Refused:
        why = allowedForm(locale());
        break;
    case Mark::Unconfirmed:
        why = tr("Not sent: nothing confirmed that it went out");
        break;
    case Mark::PortClosed:
        why = tr("Not sent: the port is not open; press Open, then Enter in this field");
        break;
    case Mark::SendFailed:
        why = tr("Not sent: the send failed; Enter tries again");
        break;
    }
    setToolTip(why);
    setAccessibleDescription(why);
    // Seen without hovering, in light and dark themes alike: italics for any
    // value that has not gone out, a red frame for one that cannot.
    QFont f = font();
    f.setItalic(mark != Mark::None);
    setFont(f);
    QString style = panelStyle_;
    if (mark == Mark::Refused)
        style += QStringLiteral("\nQAbstractSpinBox { border: 2px solid #d32f2f; }");
    else if (mark != Mark::None)
        style += QStringLiteral("\nQAbstractSpinBox { border: 2px dashed #e08a00; }");
    if (style != styleSheet())
        setStyleSheet(style);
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
    QLocale c = locale();
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = c.toString(value, 'f', 2);
    const QString separator = decimalSeparator(c);
    if (text.contains(separator)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(separator))
            text.chop(separator.size());
    }
    return text;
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
    case Qt::Key_Escape:
        if (text() != committedText_ || refused_ || edited_) {
            lineEdit()->setText(committedText_);
            edited_ = refused_ = false;
            showMark();
            event->accept();
            return;
        }
        break;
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
    if (leaving && edited_)
        commit();
}

void NumericField::wheelEvent(QWheelEvent *event) {
    event->ignore();
}

void NumericField::commit() {
    edited_ = false;
    double parsed = 0;
    if (!parse(text(), locale(), &parsed)) {
        refused_ = true;
        showMark();
        return;
    }
    refused_ = false;
    setValue(parsed); // shows the number's shortest form
    selectAll();      // the next value typed replaces this one
    committedText_ = text();
    // Not marked as sent until the program says it went out.
    committedMark_ = Mark::Unconfirmed;
    showMark();
    if (onCommit)
        onCommit();
}
