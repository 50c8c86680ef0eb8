// Texts typed into a station field, for every engine's tests alike: what
// each sends, or that it sends nothing.
#ifndef KELVADRO_TESTS_TYPED_TEXTS_H
#define KELVADRO_TESTS_TYPED_TEXTS_H

namespace test {

// Typed text, with D for the locale's decimal separator and O for the other
// one; the frame's data, or nullptr for a text that must send nothing; what
// the field shows afterwards (nullptr: what was typed).
struct Typed {
    const char *typed;
    const char *data;
    const char *shown;
};

inline const Typed kTyped[] = {
    {"500", "01F4", nullptr},        {"0", "0000", nullptr},
    {"12D9", "000C", nullptr},       {"1234D9", "04D2", nullptr},
    {"0D99", "0000", nullptr},       {"65535", "FFFF", nullptr},
    {"65535D99", "FFFF", nullptr},   {"007", "0007", "7"},
    {"12D90", "000C", "12D9"},       {"12D", "000C", "12"},
    {"70000", nullptr, nullptr},     {"65536", nullptr, nullptr},
    {"65535D995", nullptr, nullptr}, {"99999999999999999999", nullptr, nullptr},
    {"12O9", nullptr, nullptr},      {"2O5", nullptr, nullptr},
    {"1O000", nullptr, nullptr},     {"1D234", nullptr, nullptr},
    {"1e3", nullptr, nullptr},       {"-1", nullptr, nullptr},
    {"+5", nullptr, nullptr},        {"1 000", nullptr, nullptr},
    {"D5", nullptr, nullptr},        {"abc", nullptr, nullptr},
    {"", nullptr, nullptr},
};

} // namespace test

#endif
