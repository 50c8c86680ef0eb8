// A panel file's verdict, from its bytes to the controls it binds, decided
// once for every engine and for the checker: the bytes are checked, a
// system's XML reader feeds the one tree builder, the tree is read as a
// form, the form is held to the vocabulary and bound to the program's
// panel and callbacks. An engine only reads the file and builds what this
// decided.
//
//   PanelRead    bytes to a form the panel shows
//   PanelJudge   PanelRead, then bound to a panel ID and callbacks
//
// Both return 0, or a negative ENGINE_ERR_* code with the reason set (and
// the line of the file where it stands, where it stands on one).
#ifndef KELVADRO_PLATFORM_PANEL_READ_H
#define KELVADRO_PLATFORM_PANEL_READ_H

#include "platform/panel/form.h"
#include "platform/panel/rules.h"
#include "platform/panel/xml_tree.h"

#include <cstddef>
#include <string>

// A form is a few kilobytes; anything far larger is not a panel.
const std::size_t kPanelFileMax = 4 * 1024 * 1024;

int PanelRead(const std::string &bytes, PanelXmlReader reader, Form *form, Reason *why);
int PanelJudge(const std::string &bytes, PanelXmlReader reader, int panelId,
               const CallbackEntry *table, std::size_t count, Form *form, BoundPanel *bound,
               Reason *why);

#endif
