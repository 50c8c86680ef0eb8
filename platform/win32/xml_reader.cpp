#include "platform/xml_reader.h"

#include "platform/panel/bytes.h"
#include "platform/panel/reasons.h"

#include <objidl.h>
#include <windows.h>
#include <xmllite.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

typedef HRESULT(WINAPI *CreateXmlReaderFunction)(REFIID, void **, IMalloc *);

// MinGW has no import library for XmlLite; it is in every Windows since XP.
CreateXmlReaderFunction xmlLite() {
    static CreateXmlReaderFunction create = [] {
        HMODULE module = LoadLibraryExW(L"xmllite.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return module ? reinterpret_cast<CreateXmlReaderFunction>(
                            reinterpret_cast<void *>(GetProcAddress(module, "CreateXmlReader")))
                      : nullptr;
    }();
    return create;
}

// What XmlLite's codes mean, for the reason's second half.
const char *xmlProblem(HRESULT hr) {
    switch (static_cast<unsigned long>(hr)) {
    case MX_E_INPUTEND:
        return "unexpected end of file";
    case MX_E_ENCODING:
    case XML_E_INVALIDENCODING:
        return "not in the encoding it declares";
    case WC_E_ELEMENTMATCH:
        return "end tag does not match the start tag";
    case WC_E_UNDECLAREDENTITY:
        return "undeclared entity";
    case WC_E_SEMICOLON:
        return "missing semicolon";
    case WC_E_GREATERTHAN:
        return "missing '>'";
    case WC_E_QUOTE:
        return "missing quote";
    case WC_E_COMMENT:
        return "malformed comment";
    case WC_E_XMLCHARACTER:
        return "character not allowed in XML";
    case WC_E_NAMECHARACTER:
    case WC_E_NAME:
        return "malformed name";
    case WC_E_UNIQUEATTRIBUTE:
        return "attribute given twice";
    case WC_E_SYNTAX:
        return "syntax error";
    case WC_E_CDSECTEND:
        return "']]>' outside a CDATA section";
    case WC_E_MOREDATA:
        return "more after the document's end";
    case SC_E_MAXELEMENTDEPTH:
        return "nested too deeply";
    default:
        return nullptr;
    }
}

// The file's bytes, already read and bounded, as the sequential stream
// XmlLite reads. The shell's memory stream would do the same, at the price
// of two more libraries loaded before the panel can start.
class BytesStream : public ISequentialStream {
  public:
    explicit BytesStream(const std::vector<char> &data) : data_(data) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override {
        if (!out)
            return E_POINTER;
        if (iid == __uuidof(IUnknown) || iid == __uuidof(ISequentialStream)) {
            *out = static_cast<ISequentialStream *>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    // Lives on the stack of the one parse that made it: the last reference
    // going frees nothing.
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }

    HRESULT STDMETHODCALLTYPE Read(void *into, ULONG wanted, ULONG *got) override {
        if (!into)
            return STG_E_INVALIDPOINTER;
        const std::size_t left = data_.size() - at_;
        const ULONG n = ULONG(left < wanted ? left : wanted);
        if (n)
            std::memcpy(into, data_.data() + at_, n);
        at_ += n;
        if (got)
            *got = n;
        return n < wanted ? S_FALSE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void *, ULONG, ULONG *) override {
        return STG_E_ACCESSDENIED;
    }

  private:
    const std::vector<char> &data_;
    std::size_t at_ = 0;
    ULONG references_ = 1;
};

struct Reader {
    IXmlReader *reader = nullptr;
    ~Reader() {
        if (reader)
            reader->Release();
    }
};

std::string utf8(const WCHAR *text) {
    if (!text || !*text)
        return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
    out.resize(std::size_t(n > 0 ? n - 1 : 0));
    return out;
}

int notWellFormed(Reason *why, UINT line, const std::string &problem) {
    *why = Reason{PanelReasons::kNotWellFormed, {std::to_string(line), problem}};
    why->line = int(line);
    return ENGINE_ERR_FORMAT;
}

} // namespace

int engineXmlRead(const std::string &bytes, XmlTreeBuilder *tree, Reason *why) {
    CreateXmlReaderFunction create = xmlLite();
    if (!create) {
        *why = Reason{
            KELVADRO_TEXT("PanelFile", "the system's XML reader (xmllite.dll) is missing"), {}};
        return ENGINE_ERR_FORMAT;
    }
    // Wine's XmlLite turns a UTF-8 character that two of its reads cut in
    // two into replacement characters (a kilobyte of Hangul came back
    // longer than a kilobyte), takes a read cut short at a character for
    // the stream's end, and misreads UTF-16 past its first read: it is
    // given the file with every character up to U+FFFF written as a
    // reference, which no read can cut. Lines stay where they were.
    std::string text = PanelAsciiMarkup(bytes);
    // Wine's XmlLite aborts the whole program when the input ends right
    // after a byte-order mark, inside the "<?xml" that opens a declaration,
    // or right after the declaration, where Windows' reports an error.
    // A newline after the file's text keeps its input from ending there; a
    // newline after a document's end is no change to any document.
    text += '\n';
    std::vector<char> input(text.begin(), text.end());
    BytesStream stream(input);
    Reader r;
    if (FAILED(create(__uuidof(IXmlReader), reinterpret_cast<void **>(&r.reader), nullptr))) {
        *why = Reason{PanelReasons::kNotUsable, {}};
        return ENGINE_ERR_FORMAT;
    }
    r.reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
    // One deeper than the tree builder takes, so that the builder says it.
    r.reader->SetProperty(XmlReaderProperty_MaxElementDepth, kXmlMaxDepth + 1);
    r.reader->SetInput(&stream);

    HRESULT hr;
    XmlNodeType type;
    // Each node takes at least a byte of the file: a reader that keeps
    // giving nodes past that has stopped moving (wine's does, at the end of
    // a file cut off inside text), and the file is no document.
    std::size_t nodes = 0;
    int depth = 0;
    while ((hr = r.reader->Read(&type)) == S_OK) {
        UINT line = 0;
        r.reader->GetLineNumber(&line);
        if (++nodes > bytes.size() + 1)
            return notWellFormed(why, line, "the file ends inside it");
        switch (type) {
        case XmlNodeType_Element: {
            const WCHAR *name = nullptr;
            r.reader->GetQualifiedName(&name, nullptr);
            if (tree->start(utf8(name), int(line)) < 0) {
                *why = tree->why();
                return ENGINE_ERR_FORMAT;
            }
            const bool empty = r.reader->IsEmptyElement();
            for (HRESULT a = r.reader->MoveToFirstAttribute(); a == S_OK;
                 a = r.reader->MoveToNextAttribute()) {
                const WCHAR *attribute = nullptr;
                const WCHAR *value = nullptr;
                r.reader->GetQualifiedName(&attribute, nullptr);
                r.reader->GetValue(&value, nullptr);
                if (tree->attribute(utf8(attribute), utf8(value)) < 0) {
                    *why = tree->why();
                    return ENGINE_ERR_FORMAT;
                }
            }
            r.reader->MoveToElement();
            if (empty)
                tree->end();
            else
                ++depth;
            break;
        }
        case XmlNodeType_EndElement:
            tree->end();
            --depth;
            break;
        case XmlNodeType_Text:
        case XmlNodeType_CDATA:
            // Text outside the root is no document, whatever a reader that
            // takes fragments lets through.
            if (depth == 0)
                return notWellFormed(why, line, "text outside the root");
            [[fallthrough]];
        case XmlNodeType_Whitespace:
            if (depth > 0) {
                const WCHAR *value = nullptr;
                r.reader->GetValue(&value, nullptr);
                tree->text(utf8(value));
            }
            break;
        default:
            break;
        }
    }
    if (FAILED(hr)) {
        if (static_cast<unsigned long>(hr) == WC_E_DTDPROHIBITED) {
            *why = Reason{PanelReasons::kDocumentType, {}};
            return ENGINE_ERR_FORMAT;
        }
        UINT line = 0, column = 0;
        r.reader->GetLineNumber(&line);
        r.reader->GetLinePosition(&column);
        const char *problem = xmlProblem(hr);
        char code[32];
        std::snprintf(code, sizeof code, "error 0x%08lX", static_cast<unsigned long>(hr));
        return notWellFormed(
            why, line, "column " + std::to_string(column) + ": " + (problem ? problem : code));
    }
    UINT line = 0;
    r.reader->GetLineNumber(&line);
    if (tree->finish(int(line)) < 0) {
        *why = tree->why();
        return ENGINE_ERR_FORMAT;
    }
    return 0;
}
