/*
 * Writes test products into PRODUTOS with one insert per entry; the ID comes from the table's
 * generator, and CLASSE 1 and ATIVO 'S' are fixed in the statement.
 */
#include "support/ProductCatalogue.h"

#include <QString>
#include <QVariant>

namespace support {

namespace {

// A null pointer becomes a null parameter, so JUNTAR and BALANCA stay null unless an entry gives
// them.
QVariant TextOrNull(const char *text) { return text ? QVariant(QString::fromLatin1(text)) : QVariant(); }

} // namespace

void AddProducts(TestDatabase &db, std::initializer_list<CatalogueProduct> products) {
    for (const CatalogueProduct &p : products)
        db.exec("insert into produtos (id, codigo, nome, valor, cubagem, classe, clas, composicao, juntar, balanca, "
                "vgrande, ativo) values (gen_id(produtos, 1), ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, 'S')",
                {QString::fromLatin1(p.code), QString::fromLatin1(p.name), p.valor, p.cubagem,
                 QString::fromLatin1(p.clas), QString::fromLatin1(p.composicao), TextOrNull(p.juntar),
                 TextOrNull(p.balanca), p.vgrande});
}

} // namespace support
