#pragma once
// What the digital menu tests share: two groups and their products, and a
// QR code read back from a picture with zbar.
#include "support/TestDatabase.h"

#include <QImage>
#include <QString>

namespace menu {

// Groups 7 "PIZZAS" (code 20) and 8 "BEBIDAS" (code 30), ATIVO null; products
// 101 "PIZZA MUSSARELA" 000101 and 102 "PIZZA CALABRESA" 000102 in group 20,
// 103 "REFRIGERANTE 2L" 000103 in group 30, and 104 "AVULSO" 000104 in class
// 99, which names no group. Nothing else in either table.
void SeedMenu(TestDatabase &db);

// The text of the one QR code in the picture; empty when none is found.
QString DecodeQr(const QImage &picture);

} // namespace menu
