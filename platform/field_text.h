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

// The largest value a field takes, in hundredths.
const long kFieldMaxHundredths = 6553599;

bool FieldTextParse(const std::u32string &text, const FieldLocale &locale, double *value);
std::u32string FieldTextFormat(double value, const FieldLocale &locale);

// The English reason, with %1 for the separator and, in a locale with
// digits of its own, %2 for them ("٠-٩").
const char *FieldTextAllowed(const FieldLocale &locale);
std::u32string FieldTextDigitRange(const FieldLocale &locale);

#endif
