#include "platform/panel/xml_tree.h"

#include "platform/panel/reasons.h"

namespace {

// The next code point of UTF-8 that the bytes check has already passed.
unsigned long next(const std::string &s, std::size_t *at) {
    const unsigned char c = static_cast<unsigned char>(s[*at]);
    const int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    unsigned long code = more == 3 ? c & 0x07u : more == 2 ? c & 0x0Fu : more == 1 ? c & 0x1Fu : c;
    for (int k = 0; k < more && *at + 1 < s.size(); ++k)
        code = (code << 6) | (static_cast<unsigned char>(s[++*at]) & 0x3Fu);
    ++*at;
    return code;
}

bool nameStart(unsigned long c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || c == 0x200C ||
           c == 0x200D || (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) ||
           (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool nameMore(unsigned long c) {
    return nameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || c == 0x203F || c == 0x2040;
}

// At most one ':', with a name on either side.
bool qualified(const std::string &name) {
    const std::size_t colon = name.find(':');
    return colon == std::string::npos ||
           (colon > 0 && colon + 1 < name.size() && name.find(':', colon + 1) == std::string::npos);
}

} // namespace

const XmlElement *XmlElement::child(const char *childName) const {
    for (const XmlElement &c : children)
        if (c.name == childName)
            return &c;
    return nullptr;
}

bool XmlNameAllowed(const std::string &name) {
    std::size_t at = 0;
    bool first = true;
    while (at < name.size()) {
        const unsigned long c = next(name, &at);
        if (!(first ? nameStart(c) : nameMore(c)))
            return false;
        first = false;
    }
    return !first;
}

int XmlTreeBuilder::fail(int line, const char *text, std::vector<std::string> args) {
    why_ = Reason{text, std::move(args)};
    why_.line = line;
    return ENGINE_ERR_FORMAT;
}

int XmlTreeBuilder::start(const std::string &name, int line) {
    // One reader takes names the other calls broken (any character from
    // U+00C0 on, or none of them): XML's own rule decides for both.
    if (!XmlNameAllowed(name))
        return fail(line, PanelReasons::kNotWellFormed,
                    {std::to_string(line), "a name XML does not allow"});
    // Designer writes no namespace; one reader reports a prefix, the other
    // drops it, and neither must read <a:widget> as a widget. A prefix or a
    // local name that is empty is no name of a namespace either.
    if (!qualified(name))
        return fail(line, PanelReasons::kNotWellFormed,
                    {std::to_string(line), "a name XML does not allow"});
    if (name.find(':') != std::string::npos)
        return fail(line, PanelReasons::kNamespace, {name});
    if (open_.size() >= std::size_t(kXmlMaxDepth))
        return fail(line, PanelReasons::kNotWellFormed,
                    {std::to_string(line), "nested too deeply"});
    XmlElement *element = root_;
    if (open_.empty()) {
        if (sawRoot_)
            return fail(line, PanelReasons::kNotWellFormed,
                        {std::to_string(line), "more after the document's end"});
        sawRoot_ = true;
    } else {
        open_.back()->children.emplace_back();
        element = &open_.back()->children.back();
    }
    element->name = name;
    element->line = line;
    open_.push_back(element);
    return 0;
}

int XmlTreeBuilder::attribute(const std::string &name, const std::string &value) {
    const int at = line();
    if (!XmlNameAllowed(name))
        return fail(at, PanelReasons::kNotWellFormed,
                    {std::to_string(at), "a name XML does not allow"});
    // One reader reports namespace declarations as attributes, the other
    // keeps them apart: they are refused alike, as prefixed names are.
    if (!qualified(name))
        return fail(at, PanelReasons::kNotWellFormed,
                    {std::to_string(at), "a name XML does not allow"});
    if (name == "xmlns" || name.find(':') != std::string::npos)
        return fail(at, PanelReasons::kNamespace, {name});
    if (open_.empty())
        return 0;
    if (!open_.back()->attributes.emplace(name, value).second)
        return fail(at, PanelReasons::kNotWellFormed,
                    {std::to_string(at), "attribute given twice"});
    return 0;
}

void XmlTreeBuilder::text(const std::string &chars) {
    if (!open_.empty())
        open_.back()->text += chars;
}

void XmlTreeBuilder::end() {
    if (!open_.empty())
        open_.pop_back();
}

int XmlTreeBuilder::finish(int line) {
    // A reader that met nothing at all may be at line 0.
    line = line > 0 ? line : 1;
    if (!sawRoot_)
        return fail(line, PanelReasons::kNotWellFormed, {std::to_string(line), "no root element"});
    return 0;
}
