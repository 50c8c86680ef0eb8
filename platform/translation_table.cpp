/*
 * Scans the table row by row for an exact match of source, context and language; an empty
 * translation comes back as nullptr, like a missing row.
 */
#include "platform/translation_table.h"

#include <cstring>

const char *TranslationLookup(const char *language, const char *context, const char *source) {
    for (unsigned i = 0; i < kTranslationCount; ++i) {
        const TranslationRow &row = kTranslations[i];
        if (std::strcmp(row.source, source) == 0 && std::strcmp(row.context, context) == 0 &&
            std::strcmp(row.language, language) == 0)
            return *row.translation ? row.translation : nullptr;
    }
    return nullptr;
}
