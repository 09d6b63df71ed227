/*
 * Builds the two composition printouts and opens them in the preview. Each printout declares its
 * columns once, and the same Columns object both lays out the Definition (header and detail band)
 * and turns the data into Rows, so the page layout and the rows always match. The Preview
 * functions read the company and the data inside msg::Guarded, and hand the definition and rows to
 * reports::ShowPages only when that read succeeded. The recipe card adds the print date, the
 * composite and a cost summary placed under its TOTAL column.
 */
#include "catalog/KitReports.h"

#include "reportkit/ReportPages.h"
#include "reportkit/engine/Columns.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"

namespace catalog {

using namespace report;

namespace {

// Shared by the money columns and by the sale price in the summary, so they are formatted alike.
const QString kMoneyMask = QStringLiteral("#,##0.00");

Font Bold() {
    Font f;
    f.bold = true;
    return f;
}

} // namespace

namespace {

// The columns of each printout, declared once: they give the column header,
// the detail band and the rows.
Columns<Composite> KitListColumns() {
    Columns<Composite> c;
    c.rowHeightMm = 5;
    c.add(QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 30, &Composite::code);
    c.add(QStringLiteral("NOME"), QStringLiteral("DESCRIÇÃO"), 110, &Composite::name);
    c.add(QStringLiteral("VALOR"), QStringLiteral("VALOR"), 30, &Composite::price, kMoneyMask);
    return c;
}

Columns<KitPart> RecipeCardColumns() {
    Columns<KitPart> c;
    c.add(QStringLiteral("CODPROD"), QStringLiteral("CODIGO"), 28, &KitPart::code);
    c.add(QStringLiteral("NOMEP"), QStringLiteral("PRODUTO"), 62, &KitPart::storedName);
    c.add(QStringLiteral("QUANT"), QStringLiteral("QUANT."), 32, &KitPart::quant, QStringLiteral("#,##0.00000000"));
    c.add(QStringLiteral("CUSTO"), QStringLiteral("CUSTO"), 30, &KitPart::cost, kMoneyMask);
    // TOTAL has no stored field: each row shows KitPart::total(), quantity times the current cost.
    // A part whose product is gone was read with cost 0, so its line shows 0.
    c.add(QStringLiteral("TOTAL"), QStringLiteral("TOTAL"), 30, ColumnType::Money,
          [](const KitPart &p) { return MoneyCell(p.total()); }, kMoneyMask);
    return c;
}

} // namespace

Definition KitListPages(const Company &company) {
    Definition d;
    d.title = QStringLiteral("RELATÓRIO DE KITS - LISTAGEM GERAL DOS KITS");
    d.pageHeader = CompanyHeader(d, company, QString());
    KitListColumns().apply(d);
    return d;
}

Rows KitListRows(const QVector<Composite> &composites) {
    return KitListColumns().rows(composites);
}

Definition RecipeCardPages(const Company &company, const Composite &composite) {
    Definition d;
    d.title = QStringLiteral("FICHA TÉCNICA");
    const Font caption = Bold();
    d.pageHeader = CompanyHeader(d, company, QString());
    d.pageHeader.items << Text({130, 20, 14, 4}, QStringLiteral("DATA"), Align::Left, caption)
                       << PrintedAt({146, 20, 40, 4}, QString(), Align::Left)
                       << Text({0, 26, 22, 4}, QStringLiteral("Produto"), Align::Left, caption)
                       << Text({24, 26, 160, 4}, composite.code + QStringLiteral(" / ") + composite.name);
    const Columns<KitPart> columns = RecipeCardColumns();
    columns.apply(d);
    // The summary's sums are aligned with the TOTAL column; the next two lines sit 6 and 12
    // further down (translated(0, 6), translated(0, 12)). Both ReportTotal items sum the same
    // TOTAL column, so "TOTAL GERAL" and "Custo da Receita" show the same figure.
    const QRectF total = columns.box(QStringLiteral("TOTAL"), 2, 4);
    // The sum runs over this report only: every preview starts again at 0.
    d.summary = {70,
                 {Rule(0.5), Text({90, 2, 60, 4}, QStringLiteral("TOTAL GERAL"), Align::Left, caption),
                  ReportTotal(total, QStringLiteral("TOTAL"), Align::Right, caption),
                  Text({90, 8, 60, 4}, QStringLiteral("Custo da Receita"), Align::Left, caption),
                  ReportTotal(total.translated(0, 6), QStringLiteral("TOTAL"), Align::Right, caption),
                  Text({90, 14, 60, 4}, QStringLiteral("Preço para Venda"), Align::Left, caption),
                  Text(total.translated(0, 12), FormatMoney(kMoneyMask, composite.price), Align::Right, caption),
                  Text({0, 22, 40, 4}, QStringLiteral("Receita"), Align::Left, caption), Rule(27), Rule(68)}};
    return d;
}

Rows RecipeCardRows(const QVector<KitPart> &parts) {
    return RecipeCardColumns().rows(parts);
}

void PreviewKitList(QWidget *parent, fb::Attachment &att) {
    Definition d;
    Rows rows;
    // Guarded returns false when the read failed, and then nothing is shown.
    if (!msg::Guarded(parent, [&] {
            d = KitListPages(ReadCompany(att));
            rows = KitListRows(KitStore(att).Composites());
        }))
        return;
    reports::ShowPages(parent, std::move(d), std::move(rows));
}

void PreviewRecipeCard(QWidget *parent, fb::Attachment &att, const QString &code) {
    Definition d;
    Rows rows;
    bool found = false;
    // A vanished composite only warns and returns from the lambda, so Guarded still succeeds;
    // `found` keeps the empty definition from being shown. The parts are read with the same store,
    // after the composite was found.
    if (!msg::Guarded(parent, [&] {
            KitStore store(att);
            const std::optional<Composite> composite = store.FindComposite(code);
            if (!composite) {
                msg::Warn(QStringLiteral("A composição %1 não existe mais.").arg(code));
                return;
            }
            found = true;
            d = RecipeCardPages(ReadCompany(att), *composite);
            rows = RecipeCardRows(store.Parts(code));
        }) ||
        !found)
        return;
    reports::ShowPages(parent, std::move(d), std::move(rows));
}

} // namespace catalog
