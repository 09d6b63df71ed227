#pragma once
// Lists whose columns follow what they show.
//
//     FitColumns(DBGrid1);   // after setModel
class QTableView;

// Keeps every column of the list as wide as its title and what it shows,
// after each refill or change of its model (names and products whole); the
// last column takes the room left.
void FitColumns(QTableView *grid);
