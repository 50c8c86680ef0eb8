// The Windows reader is given a panel file with its characters past ASCII
// written as references: read by Qt's reader, that file must be the same
// tree as the file itself, every element on the line it was.
#include "support.h"

#include "platform/panel/bytes.h"
#include "platform/xml_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Walks both trees in step, depth first; where grows into a path such as /ui/class, so a failure
// names its element.
void expectSame(const XmlElement &a, const XmlElement &b, const std::string &where) {
    SCOPED_TRACE(where + "/" + a.name);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.line, b.line);
    EXPECT_EQ(a.attributes, b.attributes);
    EXPECT_EQ(a.text, b.text);
    // ASSERT returns from this call alone when the counts differ, which keeps the loop below from
    // indexing past the end of b.
    ASSERT_EQ(a.children.size(), b.children.size());
    for (std::size_t i = 0; i < a.children.size(); ++i)
        expectSame(a.children[i], b.children[i], where + "/" + a.name);
}

// The builder fills root through the pointer. A read error is reported but does not stop the test,
// so whatever was built by then is still returned and compared.
XmlElement tree(const std::string &bytes) {
    XmlElement root;
    XmlTreeBuilder builder(&root);
    Reason why;
    EXPECT_EQ(engineXmlRead(bytes, &builder, &why), 0) << why.text;
    return root;
}

} // namespace

TEST(AsciiMarkup, ReadsAsTheSameTreeOnTheSameLines) {
    const std::string shipped = test::readFile(test::shippedPanelPath());
    const struct {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"the shipped panel", shipped},
        {"the shipped panel after a byte-order mark", "\xEF\xBB\xBF" + shipped},
        {"Hangul in text, a value, a comment and CDATA",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">\n"
         "<!-- \xEC\xA3\xBC\xEC\x9D\x98 -->\n<class title=\"\xEA\xB0\x92 \xEA\xB0\x92\">\n"
         "\xEA\xB0\x92 &amp; \xC3\xA9</class>\n<a><![CDATA[\xEA\xB0\x92<b>\xEA\xB0\x92]]></a>\n"
         "<?note \xEA\xB0\x92?>\n</ui>\n"},
        {"a character past U+FFFF, as it is", "<ui><a x=\"\xF0\x9F\x98\x80\">\xF0\x9F\x98\x80</a></ui>"},
        {"line ends of every kind", "<ui>\r\n<a>\xEA\xB0\x92</a>\r<b>\xEA\xB0\x92</b>\n<c/></ui>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Reason why;
        ASSERT_EQ(PanelBytesCheck(c.bytes, &why), 0) << why.text;
        const std::string ascii = PanelAsciiMarkup(c.bytes);
        // The Hangul bytes EA B0 92 must all be gone from the markup. A source holding F0 is
        // exempt, since the trailing bytes 9F 98 80 of its four-byte character fall in the tested
        // range when it is left as it is.
        for (const char b : ascii)
            if (static_cast<unsigned char>(b) >= 0x80 && static_cast<unsigned char>(b) < 0xF0 &&
                c.bytes.find("\xF0") == std::string::npos)
                FAIL() << "a byte past ASCII left in: " << ascii;
        expectSame(tree(c.bytes), tree(ascii), "");
    }
}
