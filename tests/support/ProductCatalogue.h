#pragma once
// Products whose codes are six digits, as the code field of the order screen
// stores and looks them up; every product in group 1 and active. Each test
// lists the products it needs; the columns it leaves out keep the values
// below (JUNTAR and BALANCA stay null unless given).
//
//     support::AddProducts(db, {
//         {"000123", "FILE DE FRANGO", 25.00, 0, "2"},
//         {"000005", "COMBO FAMILIA", 60.00, 0, "3", "S", "S"},  // composite, on its own line
//     });
#include "support/TestDatabase.h"

#include <initializer_list>

namespace support {

struct CatalogueProduct {
    const char *code;      // CODIGO
    const char *name;      // NOME
    double valor;          // VALOR
    double cubagem = 0;    // CUBAGEM, the promotion price
    const char *clas = "0";         // CLAS, the kitchen printer
    const char *composicao = "N";   // COMPOSICAO
    const char *juntar = nullptr;   // JUNTAR
    const char *balanca = nullptr;  // BALANCA
    double vgrande = 0;    // VGRANDE, the large size's price
};

// Inserts the products into PRODUTOS, each with a new ID from its generator.
void AddProducts(TestDatabase &db, std::initializer_list<CatalogueProduct> products);

} // namespace support
