#pragma once
// The two printouts of the compositions, laid out by the report engine and
// always shown in the preview: the list of every composite with its price,
// and the recipe card of one composite (its parts with quantity, current
// cost and share of the cost, the recipe's cost against its sale price, and
// room for the handwritten recipe).
#include "catalog/KitStore.h"
#include "reportkit/engine/Report.h"

class QWidget;

namespace catalog {

// "RELATÓRIO DE KITS - LISTAGEM GERAL DOS KITS": CODIGO, NOME, VALOR.
report::Definition KitListPages(const report::Company &company);
report::Rows KitListRows(const QVector<Composite> &composites);

// "FICHA TÉCNICA" of the composite: a line per part (CODPROD, the name kept
// with the part, QUANT, the part's current CUSTO and their product; a part
// whose product is gone costs 0), then "TOTAL GERAL", "Custo da Receita",
// "Preço para Venda" and "Receita".
report::Definition RecipeCardPages(const report::Company &company, const Composite &composite);
report::Rows RecipeCardRows(const QVector<KitPart> &parts);

// Read from the database and shown in the preview; a database failure is
// told to the user.
void PreviewKitList(QWidget *parent, fb::Attachment &att);
void PreviewRecipeCard(QWidget *parent, fb::Attachment &att, const QString &code);

} // namespace catalog
