// A panel file's bytes, before any XML reader sees them. The systems'
// readers differ in what they let through (other encodings, control
// characters, bytes that are no UTF-8, XML 1.1, references past the last
// character, a document type): what either would refuse, or read apart,
// is refused before both, once.
//
//   PanelBytesCheck  0, or ENGINE_ERR_FORMAT with the reason (and its
//                    line) set
//   PanelAsciiMarkup the same document, once checked, in ASCII up to
//                    U+FFFF: each such character in text, attribute values
//                    and CDATA written as a character reference, in
//                    comments and instructions as '?'; every line where it
//                    was
#ifndef KELVADRO_PLATFORM_PANEL_BYTES_H
#define KELVADRO_PLATFORM_PANEL_BYTES_H

#include "platform/panel/rules.h"

#include <string>

int PanelBytesCheck(const std::string &bytes, Reason *why);
// For a system's reader that reads UTF-8 wrong (wine's XmlLite turns a
// character its reads cut in two into replacement characters).
std::string PanelAsciiMarkup(const std::string &bytes);

#endif
