#include "platform/panel/bytes.h"

#include "platform/panel/reasons.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

bool xmlCharacter(unsigned long long c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Lines as XML reads them, and both readers count them: a line ends at
// "\r\n", "\r" or "\n".
int lineAt(const std::string &bytes, std::size_t at) {
    int line = 1;
    for (std::size_t i = 0; i < at && i < bytes.size(); ++i)
        line += bytes[i] == '\n' ||
                (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'));
    return line;
}

int refuse(Reason *why, const std::string &bytes, std::size_t at, const char *text,
           std::vector<std::string> args) {
    const int line = lineAt(bytes, at);
    *why = Reason{text, std::move(args)};
    why->line = line;
    return ENGINE_ERR_FORMAT;
}

int notWellFormed(Reason *why, const std::string &bytes, std::size_t at, const char *words) {
    return refuse(why, bytes, at, PanelReasons::kNotWellFormed,
                  {std::to_string(lineAt(bytes, at)), words});
}

// A reference at `at` (the '&'): one of XML's five entities, or a
// character's number, ending in ';'. Where the two systems' readers read
// one apart (one refuses what the other passes as text, one cuts a
// character past U+FFFF to 16 bits, one reads a tab, line feed or carriage
// return as a space), it is refused here for both. Returns 0, or the
// refusal.
int reference(const std::string &bytes, std::size_t at, Reason *why) {
    for (const char *entity : {"&lt;", "&gt;", "&amp;", "&apos;", "&quot;"})
        if (bytes.compare(at, std::strlen(entity), entity) == 0)
            return 0;
    if (bytes.compare(at, 2, "&#") != 0)
        return notWellFormed(why, bytes, at, "a '&' that begins no reference");
    const bool hex = bytes.compare(at, 3, "&#x") == 0;
    std::size_t j = at + (hex ? 3 : 2);
    unsigned long long value = 0;
    bool digits = false;
    for (; j < bytes.size(); ++j) {
        const char d = bytes[j];
        const int v = d >= '0' && d <= '9'          ? d - '0'
                      : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                      : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                    : -1;
        if (v < 0)
            break;
        // Wider than any reader's own integer, so that none of them wraps
        // it round to another character.
        value = value > 0x10FFFF ? value : value * (hex ? 16 : 10) + unsigned(v);
        digits = true;
    }
    if (!digits || j >= bytes.size() || bytes[j] != ';')
        return notWellFormed(why, bytes, at, "a '&' that begins no reference");
    if (!xmlCharacter(value))
        return notWellFormed(why, bytes, at, "a reference to a character XML does not allow");
    if (value > 0xFFFF || value == 0x9 || value == 0xA || value == 0xD)
        return refuse(why, bytes, at, PanelReasons::kReference, {bytes.substr(at, j + 1 - at)});
    return 0;
}

// The XML declaration, if the file opens with one, read strictly: the
// Windows engine hands its reader the file without it (see
// platform/win32/xml_reader.cpp), so whatever it says is judged here, for
// both. One reader takes XML 1.1 and the other does not; one knows "utf8"
// and the other does not.
int declaration(const std::string &bytes, std::size_t body, Reason *why) {
    if (bytes.compare(body, 5, "<?xml") != 0)
        return 0;
    std::size_t i = body + 5;
    const auto space = [&] {
        const std::size_t from = i;
        while (i < bytes.size() &&
               (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
            ++i;
        return i > from;
    };
    if (i < bytes.size() && bytes[i] != '?' && !space())
        return 0; // "<?xml-stylesheet" and the like: a processing instruction
    i = body + 5;
    const auto broken = [&] {
        return notWellFormed(why, bytes, body, "a declaration XML does not allow");
    };
    std::string version, encoding, standalone;
    for (const char *name : {"version", "encoding", "standalone"}) {
        const std::size_t before = i;
        if (!space() || bytes.compare(i, std::strlen(name), name) != 0) {
            i = before;
            if (name[0] == 'v')
                return broken();
            continue;
        }
        i += std::strlen(name);
        space();
        if (i >= bytes.size() || bytes[i] != '=')
            return broken();
        ++i;
        space();
        const char quote = i < bytes.size() ? bytes[i] : 0;
        const std::size_t close =
            quote == '"' || quote == '\'' ? bytes.find(quote, i + 1) : std::string::npos;
        if (close == std::string::npos || bytes.find_first_of("<>?", i + 1) < close)
            return broken();
        const std::string value = bytes.substr(i + 1, close - i - 1);
        (name[0] == 'v' ? version : name[0] == 'e' ? encoding : standalone) = value;
        i = close + 1;
    }
    space();
    if (bytes.compare(i, 2, "?>") != 0 ||
        (!standalone.empty() && standalone != "yes" && standalone != "no"))
        return broken();
    if (version != "1.0") {
        *why = Reason{PanelReasons::kXmlVersion, {PanelClip(version, 40)}};
        why->line = lineAt(bytes, body);
        return ENGINE_ERR_FORMAT;
    }
    std::string lower;
    for (const char c : encoding)
        lower += char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (!encoding.empty() && lower != "utf-8") {
        *why = Reason{PanelReasons::kEncoding, {PanelClip(encoding, 40)}};
        why->line = lineAt(bytes, body);
        return ENGINE_ERR_FORMAT;
    }
    return 0;
}

// The kinds of stretch a file's markup is made of, as far as the bytes
// check and the Windows reader's input need to tell them apart.
enum class Stretch {
    Text,   // character data, between tags
    Tag,    // a tag, but for its attributes' values; its quotes included
    Value,  // inside an attribute value's quotes
    Unread, // a comment or a processing instruction, the declaration too
    Data,   // inside a CDATA section
    Markup, // a comment's, CDATA section's or instruction's own brackets
};

// Calls fn(stretch, from, to) for the file's stretches, from `body` to its
// end, in order, until fn returns non-zero, which is returned. A file cut
// off inside a comment, CDATA section or instruction ends in one stretch
// of Markup: each reader says so in its own words.
template <typename Fn> int walk(const std::string &bytes, std::size_t body, Fn fn) {
    const auto at = [&](std::size_t i, const char *text) {
        return bytes.compare(i, std::strlen(text), text) == 0;
    };
    std::size_t i = body;
    while (i < bytes.size()) {
        if (bytes[i] != '<') {
            const std::size_t next = std::min(bytes.find('<', i), bytes.size());
            if (int rc = fn(Stretch::Text, i, next))
                return rc;
            i = next;
        } else if (at(i, "<!--") || at(i, "<![CDATA[") || at(i, "<?")) {
            const bool data = at(i, "<![CDATA[");
            const char *open = at(i, "<!--") ? "<!--" : data ? "<![CDATA[" : "<?";
            const char *close = open[1] == '!' && !data ? "-->" : data ? "]]>" : "?>";
            const std::size_t end = bytes.find(close, i + std::strlen(open));
            if (end == std::string::npos)
                return fn(Stretch::Markup, i, bytes.size());
            const std::size_t inside = i + std::strlen(open);
            if (int rc = fn(Stretch::Markup, i, inside))
                return rc;
            if (int rc = fn(data ? Stretch::Data : Stretch::Unread, inside, end))
                return rc;
            if (int rc = fn(Stretch::Markup, end, end + std::strlen(close)))
                return rc;
            i = end + std::strlen(close);
        } else {
            // A tag, up to the '>' outside its attributes' quotes.
            std::size_t from = i;
            char quote = 0;
            for (++i; i < bytes.size() && (quote || bytes[i] != '>'); ++i) {
                const char t = bytes[i];
                if (quote && t == quote) {
                    if (int rc = fn(Stretch::Value, from, i))
                        return rc;
                    from = i;
                    quote = 0;
                } else if (!quote && (t == '"' || t == '\'')) {
                    if (int rc = fn(Stretch::Tag, from, i + 1))
                        return rc;
                    from = i + 1;
                    quote = t;
                }
            }
            i = std::min(i + 1, bytes.size());
            if (int rc = fn(quote ? Stretch::Value : Stretch::Tag, from, i))
                return rc;
        }
    }
    return 0;
}

const std::size_t kLongestText = 64 * 1024;
const int kMostAttributes = 32;

// The markup's own rules that the two systems' readers apply apart, in one
// pass over the file: what follows '&'; a line break inside an attribute's
// value (which one reader leaves out of its line count); a name outside
// ASCII (Designer writes none; the Windows reader is given the file with
// every other character past ASCII written as a reference); and anything
// before the first element but white space.
int markup(const std::string &bytes, std::size_t body, Reason *why) {
    const std::size_t first = bytes.find_first_not_of(" \t\r\n", body);
    if (first != std::string::npos && bytes[first] != '<')
        return notWellFormed(why, bytes, first, "text before the first element");
    int values = 0; // of the tag being read
    return walk(bytes, body, [&](Stretch stretch, std::size_t from, std::size_t to) {
        // Designer writes at most a handful of attributes on an element;
        // Qt's reader takes time on the square of their number.
        if (stretch == Stretch::Tag && bytes[from] == '<')
            values = 0;
        if (stretch == Stretch::Value && ++values > kMostAttributes)
            return refuse(why, bytes, from, PanelReasons::kManyAttributes,
                          {std::to_string(kMostAttributes)});
        // No text or value a panel shows comes near it, written out in
        // references even; wine's reader falls over a text of megabytes.
        if ((stretch == Stretch::Text || stretch == Stretch::Value || stretch == Stretch::Data) &&
            to - from > kLongestText)
            return refuse(why, bytes, from, PanelReasons::kLongText,
                          {std::to_string(kLongestText)});
        for (std::size_t i = from; i < to; ++i) {
            const char c = bytes[i];
            if ((stretch == Stretch::Text || stretch == Stretch::Value) && c == '&') {
                if (int rc = reference(bytes, i, why))
                    return rc;
            } else if (stretch == Stretch::Value && (c == '\n' || c == '\r')) {
                return refuse(why, bytes, i, PanelReasons::kLineInValue, {});
            } else if (stretch == Stretch::Tag && static_cast<unsigned char>(c) >= 0x80) {
                return refuse(why, bytes, i, PanelReasons::kNameNotAscii, {});
            }
        }
        return 0;
    });
}

} // namespace

int PanelBytesCheck(const std::string &bytes, Reason *why) {
    const auto starts = [&](const char *prefix) { return bytes.rfind(prefix, 0) == 0; };
    if (starts("\xFE\xFF") || starts("\xFF\xFE")) {
        *why = Reason{PanelReasons::kEncoding, {"UTF-16"}};
        return ENGINE_ERR_FORMAT;
    }
    const std::size_t body = starts("\xEF\xBB\xBF") ? 3 : 0;
    for (std::size_t i = body; i < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        unsigned long code = c;
        int more = 0;
        if (c >= 0xF0 && c <= 0xF4) {
            code = c & 0x07, more = 3;
        } else if (c >= 0xE0 && c <= 0xEF) {
            code = c & 0x0F, more = 2;
        } else if (c >= 0xC2 && c <= 0xDF) {
            code = c & 0x1F, more = 1;
        } else if (c >= 0x80) {
            more = -1;
        }
        for (int k = 1; k <= more; ++k) {
            const unsigned char next = i + std::size_t(k) < bytes.size()
                                           ? static_cast<unsigned char>(bytes[i + std::size_t(k)])
                                           : 0;
            if ((next & 0xC0) != 0x80) {
                more = -1;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8 either.
        const bool overlong = (more == 2 && code < 0x800) || (more == 3 && code < 0x10000);
        if (more < 0 || overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            *why = Reason{PanelReasons::kNotUtf8, {std::to_string(lineAt(bytes, i))}};
            why->line = lineAt(bytes, i);
            return ENGINE_ERR_FORMAT;
        }
        if (!xmlCharacter(code)) {
            *why = Reason{PanelReasons::kNotWellFormed,
                          {std::to_string(lineAt(bytes, i)), "a control character"}};
            why->line = lineAt(bytes, i);
            return ENGINE_ERR_FORMAT;
        }
        i += std::size_t(more) + 1;
    }
    if (int rc = declaration(bytes, body, why))
        return rc;
    // A document type is refused wherever it stands: the two systems'
    // readers call a cut-off one and one inside the root by different
    // names, each refusing one as a document type and the other as broken.
    if (bytes.find("<!DOCTYPE", body) != std::string::npos) {
        *why = Reason{PanelReasons::kDocumentType, {}};
        return ENGINE_ERR_FORMAT;
    }
    return markup(bytes, body, why);
}

std::string PanelAsciiMarkup(const std::string &bytes) {
    const std::size_t body = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    walk(bytes, body, [&](Stretch stretch, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to;) {
            const unsigned char c = static_cast<unsigned char>(bytes[i]);
            const int length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            // Past U+FFFF as it is: wine's reader cuts a reference to such a
            // character down to 16 bits.
            if (length == 1 || length == 4 || stretch == Stretch::Tag ||
                stretch == Stretch::Markup) {
                out.append(bytes, i, std::size_t(length));
                i += std::size_t(length);
                continue;
            }
            unsigned long code = length == 2 ? c & 0x1Fu : length == 3 ? c & 0x0Fu : c & 0x07u;
            for (int k = 1; k < length && i + std::size_t(k) < bytes.size(); ++k)
                code =
                    (code << 6) | (static_cast<unsigned char>(bytes[i + std::size_t(k)]) & 0x3Fu);
            char reference[16];
            std::snprintf(reference, sizeof reference, "&#x%lX;", code);
            if (stretch == Stretch::Unread)
                out += '?'; // read by no one
            else if (stretch == Stretch::Data)
                out += std::string("]]>") + reference + "<![CDATA[";
            else
                out += reference;
            i += std::size_t(length);
        }
        return 0;
    });
    return out;
}
