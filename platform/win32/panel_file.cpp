// Panel files: found by name beside the program, read with the system's
// XML reader (XmlLite), and turned into a form.
#include "platform/win32/panel_file.h"

#include <objidl.h>
#include <xmllite.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A form is a few kilobytes; anything far larger is not a panel.
const DWORD kMaxPanelFileSize = 4 * 1024 * 1024;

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

std::wstring programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, &path[0], DWORD(path.size()));
        if (n == 0)
            return std::wstring();
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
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

// The whole file as elements. 0, or an error code with the reason set.
int parse(const std::vector<char> &data, XmlElement *root, Reason *why) {
    CreateXmlReaderFunction create = xmlLite();
    if (!create) {
        *why = Reason{KELVADRO_TEXT("PanelFile", "the system's XML reader (xmllite.dll) is missing"),
                      {}};
        return ENGINE_ERR_FORMAT;
    }
    // Wine's XmlLite aborts the whole program when the input ends right
    // after a byte-order mark, inside the "<?xml" that opens a declaration,
    // or right after the declaration, where Windows' reports an error.
    // A newline after the file's bytes keeps its input from ending there; a
    // newline after a document's end is no change to any document.
    std::vector<char> input(data);
    input.push_back('\n');
    BytesStream stream(input);
    Reader r;
    if (FAILED(create(__uuidof(IXmlReader), reinterpret_cast<void **>(&r.reader), nullptr))) {
        *why = Reason{PanelReasons::kNotUsable, {}};
        return ENGINE_ERR_FORMAT;
    }
    r.reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
    r.reader->SetProperty(XmlReaderProperty_MaxElementDepth, 256);
    r.reader->SetInput(&stream);

    std::vector<XmlElement *> open;
    bool sawRoot = false;
    HRESULT hr;
    XmlNodeType type;
    // Each node takes at least a byte of the file: a reader that keeps
    // giving nodes past that has stopped moving (wine's does, at the end of
    // a file cut off inside text), and the file is no document.
    std::size_t nodes = 0;
    while ((hr = r.reader->Read(&type)) == S_OK) {
        if (++nodes > data.size() + 1) {
            UINT line = 0;
            r.reader->GetLineNumber(&line);
            *why = Reason{PanelReasons::kNotWellFormed, {std::to_string(line), "the file ends inside it"}};
            return ENGINE_ERR_FORMAT;
        }
        switch (type) {
        case XmlNodeType_Element: {
            const WCHAR *name = nullptr;
            r.reader->GetLocalName(&name, nullptr);
            XmlElement *element;
            if (open.empty()) {
                sawRoot = true;
                element = root;
            } else {
                open.back()->children.emplace_back();
                element = &open.back()->children.back();
            }
            element->name = engineUtf8(name);
            const bool empty = r.reader->IsEmptyElement();
            for (HRESULT a = r.reader->MoveToFirstAttribute(); a == S_OK;
                 a = r.reader->MoveToNextAttribute()) {
                const WCHAR *attribute = nullptr;
                const WCHAR *value = nullptr;
                r.reader->GetLocalName(&attribute, nullptr);
                r.reader->GetValue(&value, nullptr);
                element->attributes[engineUtf8(attribute)] = engineUtf8(value);
            }
            r.reader->MoveToElement();
            if (!empty)
                open.push_back(element);
            break;
        }
        case XmlNodeType_EndElement:
            if (!open.empty())
                open.pop_back();
            break;
        case XmlNodeType_Text:
        case XmlNodeType_CDATA:
            // Text outside the root is no document, whatever a reader that
            // takes fragments lets through.
            if (open.empty()) {
                UINT line = 0;
                r.reader->GetLineNumber(&line);
                *why = Reason{PanelReasons::kNotWellFormed, {std::to_string(line), "text outside the root"}};
                return ENGINE_ERR_FORMAT;
            }
            [[fallthrough]];
        case XmlNodeType_Whitespace:
            if (!open.empty()) {
                const WCHAR *value = nullptr;
                r.reader->GetValue(&value, nullptr);
                open.back()->text += engineUtf8(value);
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
        *why = Reason{PanelReasons::kNotWellFormed,
                      {std::to_string(line), "column " + std::to_string(column) + ": " +
                                                 (problem ? problem : code)}};
        return ENGINE_ERR_FORMAT;
    }
    // Not blank (that is found before), yet no root: no document either.
    if (!sawRoot) {
        UINT line = 0;
        r.reader->GetLineNumber(&line);
        *why = Reason{PanelReasons::kNotWellFormed, {std::to_string(line), "no root element"}};
        return ENGINE_ERR_FORMAT;
    }
    return 0;
}

} // namespace

int engineReadPanelFile(const std::string &name, Form *form, std::string *path) {
    if (name.empty()) {
        engineReportFatal("panel file", engineText("PanelFile", PanelReasons::kNoFileName));
        return ENGINE_ERR_FILE;
    }
    // Only beside the program: a panel file dropped into whatever folder the
    // program was started from must not decide which callbacks run and
    // which devices are offered.
    std::wstring wide;
    if (name.find_first_of("/\\:") != std::string::npos) {
        wide = engineWide(name);
    } else {
        const std::wstring folder = programFolder();
        wide = folder + L"\\" + engineWide(name);
        if (GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) {
            engineReportFatal(name, ReasonFormat(engineText("PanelFile", PanelReasons::kNotFoundIn),
                                                 {engineUtf8(folder)}));
            return ENGINE_ERR_FILE;
        }
    }
    *path = engineUtf8(wide);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        engineReportFatal(*path, engineText("PanelFile", attributes == INVALID_FILE_ATTRIBUTES
                                                              ? PanelReasons::kNotFound
                                                              : PanelReasons::kNotARegularFile));
        return ENGINE_ERR_FILE;
    }
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        engineReportFatal(*path, engineSystemError(GetLastError()));
        return ENGINE_ERR_FILE;
    }
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    if (size.QuadPart > kMaxPanelFileSize) {
        CloseHandle(file);
        engineReportFatal(*path, engineText("PanelFile", PanelReasons::kTooLarge));
        return ENGINE_ERR_FORMAT;
    }
    std::vector<char> data(std::size_t(size.QuadPart));
    DWORD read = 0;
    const BOOL ok = data.empty() || ReadFile(file, data.data(), DWORD(data.size()), &read, nullptr);
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!ok || read != data.size()) {
        engineReportFatal(*path, engineSystemError(error));
        return ENGINE_ERR_FILE;
    }
    bool blank = true;
    for (char c : data)
        blank = blank && (c == ' ' || c == '\t' || c == '\r' || c == '\n');
    Reason why;
    XmlElement root;
    int rc = blank ? (why = Reason{PanelReasons::kEmpty, {}}, ENGINE_ERR_FORMAT)
                   : PanelBytesCheck(std::string(data.begin(), data.end()), &why);
    if (rc == 0)
        rc = parse(data, &root, &why);
    if (rc == 0)
        rc = FormRead(root, form, &why);
    if (rc < 0) {
        engineReportFatal(*path, engineReason("PanelFile", why));
        return rc;
    }
    return 0;
}
