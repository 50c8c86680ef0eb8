// A panel's tab widgets in Qt, as the Windows engine has them: Ctrl+Tab,
// Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp turn the pages by the shared
// rule (page_keys.h: Qt's fields take the PgUp/PgDn ones for stepping, and
// its tab widget's Ctrl+Tab goes round even while held), and Alt and the
// mnemonic of a label on a page not shown brings that page forward and
// reaches the label's buddy (Qt's own shortcut for a label works only
// while the label is shown).
//
//   enginePagesWire   give a built form's tab widgets these keys
#ifndef KELVADRO_PLATFORM_QT_PANEL_PAGES_H
#define KELVADRO_PLATFORM_QT_PANEL_PAGES_H

class QWidget;

void enginePagesWire(QWidget *form);

#endif
