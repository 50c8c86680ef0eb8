// The program's texts in other languages, as a table built from the same
// translation files Qt's run-time reads (for an engine without it).
//
//   TranslationLookup   a text in a language ("ko"), or nullptr when the
//                       table has none
#ifndef KELVADRO_PLATFORM_TRANSLATION_TABLE_H
#define KELVADRO_PLATFORM_TRANSLATION_TABLE_H

struct TranslationRow {
    const char *language;
    const char *context;
    const char *source;
    const char *translation;
};

extern const TranslationRow kTranslations[];
extern const unsigned kTranslationCount;

const char *TranslationLookup(const char *language, const char *context, const char *source);

#endif
