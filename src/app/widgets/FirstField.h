#pragma once
// The field a window's keyboard focus starts in.
class QWidget;

// Gives the window's first field the focus: the first enabled, shown control of its tab order
// that takes typed input (an editable line or text, a spin box or date, a combo box). Left to
// itself, Qt gives the focus to the first widget of the chain, often a button, a check box or
// a table, and the first typed text is lost. Called before the window shows, the field takes
// the focus when the window becomes active. A window without such a field keeps its focus as
// it is.
void focusFirstField(QWidget *window);
