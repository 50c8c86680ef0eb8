// A panel's tab widgets in Qt, as the Windows engine has them: Ctrl+PgDn
// and Ctrl+PgUp turn the pages as Ctrl+Tab does (Qt's fields take them for
// stepping), and Alt and the mnemonic of a label on a page not shown brings
// that page forward and reaches the label's buddy (Qt's own shortcut for a
// label works only while the label is shown).
//
//   enginePagesWire   give a built form's tab widgets these keys
#ifndef KELVADRO_PLATFORM_QT_PANEL_PAGES_H
#define KELVADRO_PLATFORM_QT_PANEL_PAGES_H

class QWidget;

void enginePagesWire(QWidget *form);

#endif
