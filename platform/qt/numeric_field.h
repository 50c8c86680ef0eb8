// A station value field: the program's only input, so its rules are the
// program's, not the panel file's.
//
// Text: digits, optionally the locale's decimal separator and up to two
// decimals, 0 ... 65535.99; anything else is kept for correction and never
// committed. Commit: Enter (never an auto-repeated one), or leaving the field
// after an edit. Escape puts back the last committed text. Stepping (wheel,
// arrows, page keys) is off, because a step that changed a setpoint would be
// a value nobody typed. Whenever the text shown is not the value last sent,
// the field looks different and its tooltip and accessible description start
// with "Not sent".
#ifndef KELVADRO_PLATFORM_NUMERIC_FIELD_H
#define KELVADRO_PLATFORM_NUMERIC_FIELD_H

#include "platform/field_text.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QPalette>

#include <functional>

class NumericField : public QDoubleSpinBox {
    Q_DECLARE_TR_FUNCTIONS(NumericField)

  public:
    using Mark = FieldMark;

    explicit NumericField(QWidget *parent = nullptr);

    // Called for every commit of an accepted text, after value() took it.
    std::function<void()> onCommit;

    // Puts the program's rules back over whatever a panel file set: range,
    // decimals, prefix and suffix, special text, buttons, wrapping, locale;
    // then shows the file's first value, unsent.
    void adoptRules(double value);
    // What became of the last committed value: None once it went out.
    void setSendMark(Mark mark);
    Mark mark() const;

    // The value text means, or false when it is not an accepted text.
    static bool parse(const QString &text, const QLocale &locale, double *value);
    static QString allowedForm(const QLocale &locale);

    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    double valueFromText(const QString &text) const override;
    QString textFromValue(double value) const override;
    // The field's size without a mark: a mark's border and italics must not
    // move the panel's rows while it shows.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

  private:
    // Runs the spin box's own handling of an event that would put the last
    // value back over the text (showing, hiding, a locale change), and keeps
    // the text the operator typed.
    template <typename Handle> void keepingTypedText(Handle handle);
    void commit();
    void showMark();

    std::u32string shownText() const;

    FieldState state_;
    Mark shown_ = Mark::None;
    QString panelStyle_;          // the panel file's style sheet, as rules
    // The colours a panel file's palette gives the field, which a mark's
    // style sheet would drop; set only when the file gives some.
    QPalette panelPalette_;
    bool hasPanelPalette_ = false;
    quint64 enterReleasedAt_ = 0; // when Enter last went up, in event time
    mutable QSize plainHint_, plainMinimum_; // the sizes last asked for unmarked
};

#endif
