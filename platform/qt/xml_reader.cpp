#include "platform/xml_reader.h"

#include "platform/panel/reasons.h"

#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

namespace {

int failed(Reason *why, int line, const QString &problem) {
    *why = Reason{PanelReasons::kNotWellFormed, {std::to_string(line), problem.toStdString()}};
    why->line = line;
    return ENGINE_ERR_FORMAT;
}

// Where each line of the text starts, for the line a start tag begins on:
// Qt's reader reports the line it ends on, Windows' the line it begins on.
// A line ends at "\r\n", "\r" or "\n", as XML reads them.
std::vector<qsizetype> lineStarts(const QString &text) {
    std::vector<qsizetype> starts{0};
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\n' || (c == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n')))
            starts.push_back(i + 1);
    }
    return starts;
}

int lineOf(const std::vector<qsizetype> &starts, qsizetype at) {
    return int(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin());
}

} // namespace

int engineXmlRead(const std::string &bytes, XmlTreeBuilder *tree, Reason *why) {
    // The bytes check has made sure they are UTF-8; read as text, without
    // a byte-order mark, the reader's offsets are offsets into `text`.
    const std::size_t body = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    const QString text = QString::fromUtf8(bytes.data() + body, qsizetype(bytes.size() - body));
    const std::vector<qsizetype> starts = lineStarts(text);
    QXmlStreamReader xml(text);
    // Names as written, prefixes and namespace declarations among the
    // attributes in the file's order, as Windows' reader reports them: the
    // tree builder refuses them alike.
    xml.setNamespaceProcessing(false);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            *why = Reason{PanelReasons::kDocumentType, {}};
            return ENGINE_ERR_FORMAT;
        case QXmlStreamReader::StartElement: {
            // A start tag holds no '<' but its first: the last one before
            // where it ends is where it begins.
            const qsizetype end = qsizetype(xml.characterOffset());
            const qsizetype begin = text.lastIndexOf(u'<', std::max<qsizetype>(end - 1, 0));
            const int line = lineOf(starts, std::max<qsizetype>(begin, 0));
            if (tree->start(xml.qualifiedName().toString().toStdString(), line) < 0) {
                *why = tree->why();
                return ENGINE_ERR_FORMAT;
            }
            for (const QXmlStreamAttribute &attribute : xml.attributes())
                if (tree->attribute(attribute.qualifiedName().toString().toStdString(),
                                    attribute.value().toString().toStdString()) < 0) {
                    *why = tree->why();
                    return ENGINE_ERR_FORMAT;
                }
            break;
        }
        case QXmlStreamReader::EndElement:
            tree->end();
            break;
        case QXmlStreamReader::Characters:
            tree->text(xml.text().toString().toStdString());
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        return failed(why, int(xml.lineNumber()), xml.errorString());
    if (tree->finish(int(xml.lineNumber())) < 0) {
        *why = tree->why();
        return ENGINE_ERR_FORMAT;
    }
    return 0;
}
