/*
 * Builds the printable A4 purchase order. ReadOrderForm gathers the order, its totals, the
 * company's first row and the supplier's row into an OrderFormData. OrderFormPages lays out the
 * page header, the column captions, the ruled detail row and the summary with totals and signature
 * lines. OrderFormRows turns the lines into report rows, padded with blank rows. Both the page
 * definition and the rows take their columns from OrderFormColumns, so captions and cells stay in
 * step.
 */
#include "catalog/UnitCompraQui.h"

#include "platform/FbReads.h"
#include "platform/NumberText.h"
#include "platform/Rows.h"
#include "reportkit/engine/Columns.h"

#include <optional>
#include <vector>

namespace catalog {

namespace {

// The caller's select list must name its six columns in the order read here: name, address, city,
// state, CNPJ, state registration.
PartyBlock ReadBlock(fb::Attachment &att, const QString &sql, const QVariantList &params) {
    const fb::Result r = fb::Read(att, sql, params);
    PartyBlock b;
    // No matching row gives an all-empty block, so the form prints blank values instead of
    // failing.
    if (r.rows.isEmpty())
        return b;
    const fb::Row row = fb::FirstRow(r);
    b.name = row.text(0);
    b.endereco = row.text(1);
    b.cidade = row.text(2);
    b.estado = row.text(3);
    b.cnpj = row.text(4);
    b.estadual = row.text(5);
    return b;
}

QString DateText(const QDate &d) {
    // An invalid (unset) date prints as nothing rather than a placeholder date.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Caption at x, its value 25 mm to the right.
void Pair(report::Band &band, double x, double y, const QString &caption, const QString &value,
          double valueWidth = 70) {
    // The caption is 24 mm wide and bold, and the value starts 25 mm to the right of x, 70 mm wide
    // unless valueWidth says otherwise.
    band.items << report::Text({x, y, 24, 4}, caption, report::Align::Left, report::Font(QStringLiteral("Arial"), 8, true));
    band.items << report::Text({x + 25, y, valueWidth, 4}, value);
}

void Block(report::Band &band, double x, double y, const PartyBlock &b) {
    // The six pairs are 4.5 mm apart and each is 4 mm high, so a block starting at y spans 26.5
    // mm. The company block at y=10 ends at 36.5, just above the rule at 38, and the supplier
    // block at 45 ends at 71.5, above OBS at 73.
    Pair(band, x, y, QStringLiteral("EMPRESA"), b.name);
    Pair(band, x, y + 4.5, QStringLiteral("ENDEREÇO"), b.endereco);
    Pair(band, x, y + 9, QStringLiteral("CIDADE"), b.cidade);
    Pair(band, x, y + 13.5, QStringLiteral("ESTADO"), b.estado);
    Pair(band, x, y + 18, QStringLiteral("CNPJ"), b.cnpj);
    Pair(band, x, y + 22.5, QStringLiteral("INSC ESTADUAL"), b.estadual);
}

} // namespace

std::optional<OrderFormData> ReadOrderForm(fb::Attachment &att, int number) {
    auto order = ReadPurchaseOrder(att, number);
    if (!order)
        return std::nullopt;
    OrderFormData d;
    d.order = *order;
    d.company = ReadBlock(att,
                          QStringLiteral("select first 1 empresa, endereco, cidade, estado, cnpj, iestadual from empresa"),
                          {});
    // A null supplier is queried as code 0.
    const int supplier = order->header.supplier.isNull() ? 0 : order->header.supplier.toInt();
    d.supplier = ReadBlock(
        att,
        QStringLiteral("select first 1 nome, endereco, cidade, estado, cnpj, estadual from fornecedor where codigo = ?"),
        {supplier});
    // Totals are worked out from the order's lines here, so the form prints them without reading
    // any stored total.
    d.totals = Totals(order->lines);
    return d;
}

namespace {

// A row of the form: a line of the order, or a blank row filling the form.
using FormRow = std::optional<PurchaseLine>;

// The form's columns, each a field of the line (nothing on a blank row).
report::Columns<FormRow> OrderFormColumns() {
    using report::ColumnType;
    // Each column reads one PurchaseLine member through a pointer-to-member. A blank (empty
    // optional) row yields a null QVariant, which prints as an empty cell.
    const auto cell = [](auto field) {
        return [field](const FormRow &r) { return r ? QVariant::fromValue((*r).*field) : QVariant(); };
    };
    report::Columns<FormRow> c;
    c.headerRules = false;
    c.headerHeightMm = 7;
    c.captionTopMm = 1;
    c.add(QStringLiteral("Codigo"), QStringLiteral("CODIGO"), 25, ColumnType::Text, cell(&PurchaseLine::code));
    c.add(QStringLiteral("Nome"), QStringLiteral("PRODUTO"), 70, ColumnType::Text, cell(&PurchaseLine::name));
    c.add(QStringLiteral("Entrada"), QStringLiteral("Quant"), 22, ColumnType::Quantity, cell(&PurchaseLine::quantity),
          QStringLiteral("0.000"))
        .at(100);
    c.add(QStringLiteral("Custo"), QStringLiteral("CUSTO"), 26, ColumnType::Money,
          [](const FormRow &r) { return r ? report::MoneyCell(r->cost) : QVariant(); }, QStringLiteral("#,##0.00"));
    c.add(QStringLiteral("Ent"), QStringLiteral("ICMS"), 16, ColumnType::Integer, cell(&PurchaseLine::icm));
    c.add(QStringLiteral("Sai"), QStringLiteral("IPI"), 16, ColumnType::Integer, cell(&PurchaseLine::ipi));
    return c;
}

} // namespace

report::Definition OrderFormPages(const OrderFormData &data) {
    using report::Align;
    const report::Font bold(QStringLiteral("Arial"), 8, true);

    report::Definition d;
    d.title = QStringLiteral("PEDIDO DE COMPRAS");
    d.paper = report::Paper::A4;
    // The body width is taken from the A4 definition, and the title, rules and OBS value span it.
    const double width = d.bodyWidthMm();

    report::Band &h = d.pageHeader;
    // 82 mm holds everything in the header down to the closing rule at 79 mm.
    h.heightMm = 82;
    h.items << report::Text({0, 0, width, 7}, d.title, Align::Center, report::Font(QStringLiteral("Arial"), 14, true));
    Block(h, 0, 10, data.company);
    // The order number sits at 120 mm, to the right of the company block, which at x=0 ends at 95
    // mm (25 + 70).
    h.items << report::Text({120, 10, 30, 5}, QStringLiteral("PEDIDO N."), Align::Left,
                            report::Font(QStringLiteral("Arial"), 10, true));
    h.items << report::Text({150, 10, 40, 5}, QString::number(data.order.header.number), Align::Left,
                            report::Font(QStringLiteral("Arial"), 10, true));
    h.items << report::HLine(0, 38, width);
    h.items << report::Text({0, 40, 60, 4}, QStringLiteral("FORNECEDOR"), Align::Left, bold);
    Block(h, 0, 45, data.supplier);
    // With a value width of 40, these values run from 145 to 185 mm, beside the supplier block.
    Pair(h, 120, 45, QStringLiteral("Data do Pedido"), DateText(data.order.header.date), 40);
    Pair(h, 120, 49.5, QStringLiteral("PREVISTO ENTREGA"), DateText(data.order.header.delivery), 40);
    Pair(h, 120, 54, QStringLiteral("PRAZO"), data.order.header.term, 40);
    h.items << report::Text({0, 73, 24, 4}, QStringLiteral("OBS"), Align::Left, bold);
    h.items << report::Text({25, 73, width - 25, 4}, data.order.header.obs);
    h.items << report::HLine(0, 79, width);

    // The captions over a rule, each row of the form ruled under.
    OrderFormColumns().apply(d);
    d.columnHeader.items << report::HLine(0, 6, width);
    // A 0.1 mm rule at 4.9 mm is drawn in every detail row, blank ones included, which gives the
    // form its ruled lines.
    d.detail.items << report::HLine(0, 4.9, width, 0.1);

    report::Band &s = d.summary;
    s.heightMm = 42;
    // Summary figures use "#0.00" with no thousands grouping, unlike the Custo column.
    const auto money = [](Money m) { return FormatFloat(QStringLiteral("#0.00"), m.toDouble()); };
    s.items << report::Text({120, 2, 30, 4}, QStringLiteral("SUB-TOTAL"), Align::Left, bold)
            << report::Text({150, 2, 36, 4}, money(data.totals.order), Align::Right)
            << report::Text({120, 7, 30, 4}, QStringLiteral("IPI"), Align::Left, bold)
            << report::Text({150, 7, 36, 4}, money(data.totals.ipi), Align::Right)
            << report::Text({120, 12, 30, 4}, QStringLiteral("Total"), Align::Left, bold)
            << report::Text({150, 12, 36, 4}, money(data.totals.total), Align::Right, bold)
            << report::HLine(10, 35, 60) << report::HLine(110, 35, 60)
            << report::Text({10, 36, 60, 4}, QStringLiteral("Compras"), Align::Center)
            << report::Text({110, 36, 60, 4}, QStringLiteral("Gerência"), Align::Center);
    return d;
}

report::Rows OrderFormRows(const OrderFormData &data) {
    // Each line is wrapped in a filled optional, keeping the order's line order.
    std::vector<FormRow> rows(data.order.lines.begin(), data.order.lines.end());
    // Blank rows fill the form so it reads the same however few lines it has.
    if (rows.size() < std::size_t(kOrderFormRows))
        rows.resize(std::size_t(kOrderFormRows));
    return OrderFormColumns().rows(rows);
}

} // namespace catalog
