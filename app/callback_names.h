// The callbacks a panel file may name, and whether each is the panel's or
// a control's: the one list the shell binds to its functions and the
// checker holds files to without running any.
//
//   KELVADRO_CALLBACKS(PANEL, CONTROL)  expands PANEL(name) or
//                                       CONTROL(name) once per callback
#ifndef KELVADRO_APP_CALLBACK_NAMES_H
#define KELVADRO_APP_CALLBACK_NAMES_H

#define KELVADRO_CALLBACKS(PANEL, CONTROL) PANEL(pnl) CONTROL(cmdCom) CONTROL(SetNum)

#endif
