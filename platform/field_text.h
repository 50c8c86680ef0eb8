// A station value field's text, the same on every engine: which texts it
// takes, how it shows a value, and what it says about a text it refuses.
//
//   FieldTextParse     the value a text means; false for a refused text
//   FieldTextFormat    the shortest text of a value
//   FieldTextAllowed   the reason a refused text is not sent (in English;
//                      the engine translates it, context "NumericField")
//
// A field takes 0 ... 65535.99: digits, then optionally the locale's
// decimal separator and up to two decimals. Digits are ASCII ones or the
// locale's own (Arabic-Indic, Persian, Bengali, ...): a keyboard in those
// locales types either, and the field shows the locale's, so a text the
// field shows is always one it takes back. Nothing else is taken: no sign,
// exponent, group separator or other separator, because each of those has
// turned one number into another somewhere.
#ifndef KELVADRO_PLATFORM_FIELD_TEXT_H
#define KELVADRO_PLATFORM_FIELD_TEXT_H

#include <string>

// Marks a text for the translation tools; it stays the English text here.
#define KELVADRO_TEXT(context, text) text

struct FieldLocale {
    std::u32string separator = U".";
    char32_t zero = U'0'; // the locale's digit zero; its digits follow it
};

// Whether a locale ("ar-EG", "fa_IR") writes numbers in digits of its own
// by default, as the Unicode locale data says: Arabic (but in the
// Maghreb), Persian, Pashto, Bengali, Marathi, Nepali and Burmese. Where
// the system gives a locale's digits but not whether it uses them
// (Windows), this decides, so that both engines agree.
bool FieldLocaleOwnDigits(const std::string &name);

// The largest value a field takes, in hundredths.
const long kFieldMaxHundredths = 6553599;

bool FieldTextParse(const std::u32string &text, const FieldLocale &locale, double *value);
std::u32string FieldTextFormat(double value, const FieldLocale &locale);

// The English reason, with %1 for the separator and, in a locale with
// digits of its own, %2 for them ("٠-٩").
const char *FieldTextAllowed(const FieldLocale &locale);
std::u32string FieldTextDigitRange(const FieldLocale &locale);

// Why the text a field shows has not gone out; None: it has (or nothing was
// ever edited).
enum class FieldMark { None, Edited, Refused, Unconfirmed, PortClosed, SendFailed };

// The English note for a mark (context "NumericField"); for Refused, the
// allowed form with its arguments still to fill in; empty for None.
const char *FieldMarkText(FieldMark mark, const FieldLocale &locale);

// A field's life between commits, whatever draws it: what was last
// committed, whether the operator has edited since, and whether the last
// try was refused.
struct FieldState {
    std::u32string committed; // the text of the last commit (or the start)
    FieldMark committedMark = FieldMark::None;
    bool edited = false;  // edited since the last commit
    bool refused = false; // the last commit try was refused, not edited since

    // The field now shows `shown` and it has not been committed yet.
    void start(const std::u32string &shown);
    // The operator changed the text.
    void edit();
    // A commit of `shown`: false (refused) or true with the value and the
    // text to show from now on (the number's shortest form); the mark is
    // Unconfirmed until the program says the value went out.
    bool commit(const std::u32string &shown, const FieldLocale &locale, double *value,
                std::u32string *text);
    // Escape: whether there is anything to take back; the text to restore.
    bool takeBack(const std::u32string &shown, std::u32string *text);
    FieldMark mark(const std::u32string &shown) const;
};

#endif
