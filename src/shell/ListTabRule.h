#pragma once
// Tab in a list: in a list where nothing is typed (its cells are not
// edited), Tab and Shift+Tab move to the next and previous control of the
// window as in any other control; the arrow keys move its rows and Tab never
// changes its current row. A list whose cells are typed in keeps Tab moving
// from cell to cell.

class QAbstractItemView;

// Puts the rule in force, once per program (later calls do nothing; needs
// the QApplication). InstallKeyRules (KeyRules.h) calls it.
void InstallListTabRule();

// The list's cells are typed in: it opens an editor on some key or click
// and its model has a cell it can edit.
bool TypedInList(const QAbstractItemView *view);
