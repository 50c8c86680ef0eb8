// A panel file's XML as the system's own reader reads it (Qt's stream
// reader on Linux, XmlLite on Windows), fed to the shared tree builder.
// Apart from the engine, so that the checker reads files with no window
// and no widget library.
//
//   engineXmlRead   feeds `tree` the file's elements (each with the line
//                   its start tag begins on), attributes and text; 0, or
//                   ENGINE_ERR_FORMAT with the reason set
#ifndef KELVADRO_PLATFORM_XML_READER_H
#define KELVADRO_PLATFORM_XML_READER_H

#include "platform/panel/xml_tree.h"

#include <string>

int engineXmlRead(const std::string &bytes, XmlTreeBuilder *tree, Reason *why);

#endif
