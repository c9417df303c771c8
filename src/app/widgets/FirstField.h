#pragma once
// The field a window's keyboard focus starts in, and what Tab passes over.
class QTabWidget;
class QWidget;

// Gives the window's first field the focus: the first enabled, shown control of its tab order
// that takes typed input (an editable line or text, a spin box or date, a combo box). Left to
// itself, Qt gives the focus to the first widget of the chain, often a button, a check box or
// a table, and the first typed text is lost. Called before the window shows, the field takes
// the focus when the window becomes active. A window without such a field keeps its focus as
// it is.
void focusFirstField(QWidget *window);

// Leaves no field focused: the window holds the focus itself, so that none takes it when the
// window becomes active (Qt would give it to the first of the chain), and the first Tab goes to
// the window's first field.
void focusNoField(QWidget *window);

// Hides the tabs of a tab widget whose pages the window turns itself, and takes them out of the
// tab order. The hidden bar would stay the widget's focus proxy: Tab would stop at it, give the
// focus to nothing and never reach the fields behind it.
void hideTabs(QTabWidget *tabs);
