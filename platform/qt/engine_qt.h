// What the engine's own files share, and what tests may look at: the Qt
// side of panels and controls. Nothing outside platform/, tests/ and bench/
// includes this header.
#ifndef KELVADRO_PLATFORM_ENGINE_QT_H
#define KELVADRO_PLATFORM_ENGINE_QT_H

#include "platform/qt/core.h"
#include "platform/engine.h"
#include "platform/qt/numeric_field.h"

#include <QString>

#include <functional>

class QWidget;

// The widgets behind a panel handle and a control ID; nullptr when unknown.
QWidget *enginePanelWidget(int panel);
QWidget *engineControlWidget(int panel, int control);


// Returns once the fonts InitEngine started reading are there: before the
// first widget is made, so that Qt does not read them a second time.
void engineFontsReady();

// The parent for pop-ups: the panel window the operator is looking at.
QWidget *enginePopupParent();


#endif
