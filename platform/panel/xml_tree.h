// A panel file's XML as one tree, whichever system's reader read it. Each
// engine's reader only reports what it meets (an element's start with its
// line, its attributes, text, its end); what XML the panel takes (names,
// depth, namespaces) is decided here, once, so that the two readers cannot
// judge a file apart.
//
//   XmlTreeBuilder::start      an element begins, at a line of the file
//   XmlTreeBuilder::attribute  one of its attributes
//   XmlTreeBuilder::text       text (or CDATA, or white space) inside it
//   XmlTreeBuilder::end        the element ends
//   XmlTreeBuilder::finish     the reader is done: was there a root?
//   PanelXmlReader             a system's reader: feeds a builder the file
//
// start, attribute and finish return 0, or ENGINE_ERR_FORMAT with why()
// set; a reader stops at the first error and returns it. A reader returns
// 0, or ENGINE_ERR_FORMAT with the reason set (kNotWellFormed for what it
// finds itself).
#ifndef KELVADRO_PLATFORM_PANEL_XML_TREE_H
#define KELVADRO_PLATFORM_PANEL_XML_TREE_H

#include "platform/panel/rules.h"

#include <map>
#include <string>
#include <vector>

struct XmlElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text; // the text directly inside, CDATA included
    std::vector<XmlElement> children;
    int line = 0; // where its start tag begins
    const XmlElement *child(const char *childName) const;
};

// Deeper than any form; neither reader is let recurse further.
const int kXmlMaxDepth = 256;

class XmlTreeBuilder {
  public:
    explicit XmlTreeBuilder(XmlElement *root) : root_(root) {}

    int start(const std::string &name, int line);
    int attribute(const std::string &name, const std::string &value);
    void text(const std::string &chars);
    void end();
    int finish(int line);
    const Reason &why() const { return why_; }
    // The line of the element being read, for a reader's own errors.
    int line() const { return open_.empty() ? 0 : open_.back()->line; }

  private:
    int fail(int line, const char *text, std::vector<std::string> args);

    XmlElement *root_;
    std::vector<XmlElement *> open_;
    bool sawRoot_ = false;
    Reason why_;
};

typedef int (*PanelXmlReader)(const std::string &bytes, XmlTreeBuilder *tree, Reason *why);

// Whether a name is one XML 1.0 allows (UTF-8).
bool XmlNameAllowed(const std::string &name);

#endif
