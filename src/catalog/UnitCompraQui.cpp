#include "catalog/UnitCompraQui.h"

#include "platform/NumberText.h"

namespace catalog {

namespace {

PartyBlock ReadBlock(fb::Attachment &att, const QString &sql, const QVariantList &params) {
    const fb::Result r = att.execute(sql, params);
    PartyBlock b;
    if (r.rows.isEmpty())
        return b;
    const auto &row = r.rows.first();
    b.name = row.value(0).toString();
    b.endereco = row.value(1).toString();
    b.cidade = row.value(2).toString();
    b.estado = row.value(3).toString();
    b.cnpj = row.value(4).toString();
    b.estadual = row.value(5).toString();
    return b;
}

QString DateText(const QDate &d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Caption at x, its value 25 mm to the right.
void Pair(report::Band &band, double x, double y, const QString &caption, const QString &value,
          double valueWidth = 70) {
    band.items << report::Text({x, y, 24, 4}, caption, report::Align::Left, report::Font(QStringLiteral("Arial"), 8, true));
    band.items << report::Text({x + 25, y, valueWidth, 4}, value);
}

void Block(report::Band &band, double x, double y, const PartyBlock &b) {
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
    const int supplier = order->header.supplier.isNull() ? 0 : order->header.supplier.toInt();
    d.supplier = ReadBlock(
        att,
        QStringLiteral("select first 1 nome, endereco, cidade, estado, cnpj, estadual from fornecedor where codigo = ?"),
        {supplier});
    d.totals = Totals(order->lines);
    return d;
}

report::Definition OrderFormPages(const OrderFormData &data) {
    using report::Align;
    const report::Font bold(QStringLiteral("Arial"), 8, true);
    const double width = report::PaperSizeMm(report::Paper::A4).width() - 2 * report::kMarginMm;

    report::Definition d;
    d.title = QStringLiteral("PEDIDO DE COMPRAS");
    d.paper = report::Paper::A4;
    d.columns = {{QStringLiteral("Codigo")},
                 {QStringLiteral("Nome")},
                 {QStringLiteral("Entrada"), report::ColumnType::Quantity, QStringLiteral("0.000")},
                 {QStringLiteral("Custo"), report::ColumnType::Money, QStringLiteral("#,##0.00")},
                 {QStringLiteral("Ent"), report::ColumnType::Integer},
                 {QStringLiteral("Sai"), report::ColumnType::Integer}};

    report::Band &h = d.pageHeader;
    h.heightMm = 92;
    h.items << report::Text({0, 0, width, 7}, d.title, Align::Center, report::Font(QStringLiteral("Arial"), 14, true));
    Block(h, 0, 10, data.company);
    h.items << report::Text({120, 10, 30, 5}, QStringLiteral("PEDIDO N."), Align::Left,
                            report::Font(QStringLiteral("Arial"), 10, true));
    h.items << report::Text({150, 10, 40, 5}, QString::number(data.order.header.number), Align::Left,
                            report::Font(QStringLiteral("Arial"), 10, true));
    h.items << report::HLine(0, 38, width);
    h.items << report::Text({0, 40, 60, 4}, QStringLiteral("FORNECEDOR"), Align::Left, bold);
    Block(h, 0, 45, data.supplier);
    Pair(h, 120, 45, QStringLiteral("Data do Pedido"), DateText(data.order.header.date), 40);
    Pair(h, 120, 49.5, QStringLiteral("PREVISTO ENTREGA"), DateText(data.order.header.delivery), 40);
    Pair(h, 120, 54, QStringLiteral("PRAZO"), data.order.header.term, 40);
    h.items << report::Text({0, 73, 24, 4}, QStringLiteral("OBS"), Align::Left, bold);
    h.items << report::Text({25, 73, width - 25, 4}, data.order.header.obs);
    h.items << report::HLine(0, 79, width);

    d.columnHeader.heightMm = 7;
    d.columnHeader.items = {report::Text({0, 1, 25, 4}, QStringLiteral("CODIGO"), Align::Left, bold),
                            report::Text({27, 1, 70, 4}, QStringLiteral("PRODUTO"), Align::Left, bold),
                            report::Text({100, 1, 22, 4}, QStringLiteral("Quant"), Align::Right, bold),
                            report::Text({124, 1, 26, 4}, QStringLiteral("CUSTO"), Align::Right, bold),
                            report::Text({152, 1, 16, 4}, QStringLiteral("ICMS"), Align::Right, bold),
                            report::Text({170, 1, 16, 4}, QStringLiteral("IPI"), Align::Right, bold),
                            report::HLine(0, 6, width)};

    d.detail.heightMm = 6;
    d.detail.items = {report::Field({0, 1, 25, 4}, QStringLiteral("Codigo")),
                      report::Field({27, 1, 70, 4}, QStringLiteral("Nome")),
                      report::Field({100, 1, 22, 4}, QStringLiteral("Entrada"), Align::Right),
                      report::Field({124, 1, 26, 4}, QStringLiteral("Custo"), Align::Right),
                      report::Field({152, 1, 16, 4}, QStringLiteral("Ent"), Align::Right),
                      report::Field({170, 1, 16, 4}, QStringLiteral("Sai"), Align::Right),
                      report::HLine(0, 5.8, width, 0.1)};

    report::Band &s = d.summary;
    s.heightMm = 45;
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
    report::Rows rows;
    for (const PurchaseLine &line : data.order.lines)
        rows.push_back({line.code, line.name, line.quantity, report::MoneyCell(line.cost), line.icm, line.ipi});
    // Blank rows fill the form so it reads the same however few lines it has.
    while (rows.size() < kOrderFormRows)
        rows.push_back({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    return rows;
}

} // namespace catalog
