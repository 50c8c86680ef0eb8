/*
 * Converts a field's text to a number and back in a locale's digits and decimal separator, and
 * tracks how the shown text relates to the last committed one. A commit parses the text and
 * formats the value again; that normal form is what taking back restores and what the mark is
 * compared with. Values are counted in whole hundredths. Messages are returned with %1 and %2
 * still in them.
 */
#include "platform/field_text.h"

#include <cstdio>

namespace {

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f' || c == U'\v' ||
           c == 0x00A0;
}

// The digit's value, or -1.
int digit(char32_t c, const FieldLocale &locale) {
    if (c >= U'0' && c <= U'9')
        return int(c - U'0');
    // ASCII digits are accepted in every locale, the locale's own ten in addition. With zero at
    // U+0660, U+0663 gives 3.
    if (locale.zero != U'0' && c >= locale.zero && c <= locale.zero + 9)
        return int(c - locale.zero);
    return -1;
}

} // namespace

// Signs, grouping and inner spaces are refused, and *value is written only on success. With "," as
// separator, "12,5" gives whole 12, then 1200 + 5 * 10 = 1250 hundredths, so 12.5.
bool FieldTextParse(const std::u32string &input, const FieldLocale &locale, double *value) {
    std::size_t begin = 0;
    std::size_t end = input.size();
    while (begin < end && isSpace(input[begin]))
        ++begin;
    while (end > begin && isSpace(input[end - 1]))
        --end;
    std::size_t at = begin;
    long whole = 0;
    int digits = 0;
    // Counted in hundredths as it grows, stopping as soon as it passes the
    // maximum, so that no run of digits can overflow.
    for (int d; at < end && (d = digit(input[at], locale)) >= 0; ++at, ++digits) {
        whole = whole * 10 + d;
        if (whole * 100 > kFieldMaxHundredths)
            return false;
    }
    // At least one digit must stand before the separator: ",5" is refused.
    if (digits == 0)
        return false;
    long hundredths = whole * 100;
    if (at < end) {
        const std::u32string &separator = locale.separator;
        if (separator.empty() || input.compare(at, separator.size(), separator) != 0)
            return false;
        at += separator.size();
        // No decimals at all is fine, so "12," reads as 12.
        if (end - at > 2)
            return false;
        for (std::size_t i = 0; at + i < end; ++i) {
            const int d = digit(input[at + i], locale);
            if (d < 0)
                return false;
            hundredths += d * (i == 0 ? 10 : 1);
        }
    }
    // Needed again because decimals can push a whole part that just reached the maximum beyond it.
    if (hundredths > kFieldMaxHundredths)
        return false;
    *value = double(hundredths) / 100.0;
    return true;
}

std::u32string FieldTextFormat(double value, const FieldLocale &locale) {
    // Written as a negation so that NaN, which fails every comparison, also becomes 0.
    if (!(value >= 0))
        value = 0;
    if (value > kFieldMaxHundredths / 100.0)
        value = kFieldMaxHundredths / 100.0;
    // Adding 0.5 rounds to the nearest hundredth. 12.5 gives 1250, hence "12" and "50", and the
    // trailing zero is dropped: "12,5" where the separator is a comma.
    const long hundredths = long(value * 100 + 0.5);
    char ascii[32];
    std::snprintf(ascii, sizeof ascii, "%ld", hundredths / 100);
    std::string fraction;
    if (hundredths % 100 != 0) {
        char two[4];
        // The padding keeps 5 hundredths as "05"; without it 12.05 would read as 12.5.
        std::snprintf(two, sizeof two, "%02ld", hundredths % 100);
        fraction = two;
        if (fraction[1] == '0')
            fraction.resize(1);
    }
    std::u32string text;
    auto put = [&](char c) { text += char32_t(locale.zero + (c - '0')); };
    for (const char *c = ascii; *c; ++c)
        put(*c);
    if (!fraction.empty()) {
        text += locale.separator;
        for (char c : fraction)
            put(c);
    }
    return text;
}

const char *FieldTextAllowed(const FieldLocale &locale) {
    // With ASCII digits there is no second digit range to name, so this text has no %2.
    if (locale.zero == U'0')
        return KELVADRO_TEXT(
            "NumericField", "Not sent: enter a number from 0 to 65535, up to 2 decimals after \"%1\"");
    return KELVADRO_TEXT("NumericField", "Not sent: enter a number from 0 to 65535 in digits 0-9 "
                                         "or %2, up to 2 decimals after \"%1\"");
}

std::u32string FieldTextDigitRange(const FieldLocale &locale) {
    return std::u32string{locale.zero, U'-', char32_t(locale.zero + 9)};
}

const char *FieldMarkText(FieldMark mark, const FieldLocale &locale) {
    switch (mark) {
    case FieldMark::None:
        // Leaves the switch for the empty text below.
        break;
    case FieldMark::Edited:
        return KELVADRO_TEXT("NumericField",
                             "Not sent: edited; Enter sends it, Escape takes it back");
    case FieldMark::Refused:
        return FieldTextAllowed(locale);
    case FieldMark::Unconfirmed:
        return KELVADRO_TEXT("NumericField", "Not sent: nothing confirmed that it went out");
    case FieldMark::PortClosed:
        return KELVADRO_TEXT("NumericField",
                             "Not sent: the port is not open; press Open, then Enter in this field");
    case FieldMark::SendFailed:
        return KELVADRO_TEXT("NumericField", "Not sent: the send failed; Enter tries again");
    }
    return "";
}

void FieldState::start(const std::u32string &shown) {
    committed = shown;
    committedMark = FieldMark::None;
    edited = refused = false;
}

// Typing lifts a refusal at once, before the new text is checked.
void FieldState::edit() {
    edited = true;
    refused = false;
}

// A refused text leaves the committed text and its mark alone, so it can still be taken back. On
// success the caller should show *text: "012,50" is committed as "12,5", and other text would be
// marked as edited.
bool FieldState::commit(const std::u32string &shown, const FieldLocale &locale, double *value,
                        std::u32string *text) {
    edited = false;
    if (!FieldTextParse(shown, locale, value)) {
        refused = true;
        return false;
    }
    refused = false;
    *text = FieldTextFormat(*value, locale);
    committed = *text;
    committedMark = FieldMark::Unconfirmed;
    return true;
}

// False means there was nothing to undo, and *text is left untouched. The committed mark survives,
// so a failed send still shows as failed afterwards.
bool FieldState::takeBack(const std::u32string &shown, std::u32string *text) {
    if (shown == committed && !refused && !edited)
        return false;
    edited = refused = false;
    *text = committed;
    return true;
}

FieldMark FieldState::mark(const std::u32string &shown) const {
    if (refused)
        return FieldMark::Refused;
    // Compares texts instead of asking the edited flag, so typing the committed text back brings
    // its own mark back.
    if (shown != committed)
        return FieldMark::Edited;
    return committedMark;
}

// Splits names such as "ar_MA.UTF-8" into language "ar" and region "MA". Arabic counts as having
// its own digits except in the listed regions; a bare "ar" has an empty region and gives true.
bool FieldLocaleOwnDigits(const std::string &name) {
    const std::size_t cut = name.find_first_of("-_");
    const std::string language = name.substr(0, cut);
    std::string region = cut == std::string::npos ? std::string() : name.substr(cut + 1);
    region = region.substr(0, region.find_first_of("-_.@"));
    for (const char *own : {"fa", "ps", "bn", "mr", "ne", "my"})
        if (language == own)
            return true;
    if (language != "ar")
        return false;
    for (const char *latin : {"MA", "DZ", "TN", "LY", "EH"})
        if (region == latin)
            return false;
    return true;
}
