#include "catalog/KitReports.h"

#include "reports/ReportPages.h"
#include "shell/Messages.h"

namespace catalog {

using namespace report;

namespace {

const QString kMoneyMask = QStringLiteral("#,##0.00");

Font Bold() {
    Font f;
    f.bold = true;
    return f;
}

} // namespace

Definition KitListPages(const Company &company) {
    Definition d;
    d.title = QStringLiteral("RELATÓRIO DE KITS - LISTAGEM GERAL DOS KITS");
    d.columns = {{QStringLiteral("CODIGO")}, {QStringLiteral("NOME")},
                 {QStringLiteral("VALOR"), ColumnType::Money, kMoneyMask}};
    d.pageHeader = CompanyHeader(d.title, company, QString());
    AddTable(d, {{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 30},
                 {QStringLiteral("DESCRIÇÃO"), QStringLiteral("NOME"), 110},
                 {QStringLiteral("VALOR"), QStringLiteral("VALOR"), 30, Align::Right}});
    return d;
}

Rows KitListRows(const QVector<Composite> &composites) {
    Rows rows;
    for (const Composite &c : composites)
        rows.push_back({c.code, c.name, MoneyCell(c.price)});
    return rows;
}

Definition RecipeCardPages(const Company &company, const Composite &composite) {
    Definition d;
    d.title = QStringLiteral("FICHA TÉCNICA");
    d.columns = {{QStringLiteral("CODPROD")},
                 {QStringLiteral("NOMEP")},
                 {QStringLiteral("QUANT"), ColumnType::Quantity, QStringLiteral("#,##0.00000000")},
                 {QStringLiteral("CUSTO"), ColumnType::Money, kMoneyMask},
                 {QStringLiteral("TOTAL"), ColumnType::Money, kMoneyMask}};
    const Font caption = Bold();
    d.pageHeader = CompanyHeader(d.title, company, QString());
    d.pageHeader.items << Text({130, 20, 14, 4}, QStringLiteral("DATA"), Align::Left, caption)
                       << PrintedAt({146, 20, 40, 4}, QString(), Align::Left)
                       << Text({0, 26, 22, 4}, QStringLiteral("Produto"), Align::Left, caption)
                       << Text({24, 26, 160, 4}, composite.code + QStringLiteral(" / ") + composite.name);
    AddTable(d, {{QStringLiteral("CODIGO"), QStringLiteral("CODPROD"), 28},
                 {QStringLiteral("PRODUTO"), QStringLiteral("NOMEP"), 62},
                 {QStringLiteral("QUANT."), QStringLiteral("QUANT"), 32, Align::Right},
                 {QStringLiteral("CUSTO"), QStringLiteral("CUSTO"), 30, Align::Right},
                 {QStringLiteral("TOTAL"), QStringLiteral("TOTAL"), 30, Align::Right}});
    // The sum runs over this report only: every preview starts again at 0.
    d.summary = {70,
                 {Rule(0.5), Text({90, 2, 60, 4}, QStringLiteral("TOTAL GERAL"), Align::Left, caption),
                  ReportTotal({158, 2, 30, 4}, QStringLiteral("TOTAL"), Align::Right, caption),
                  Text({90, 8, 60, 4}, QStringLiteral("Custo da Receita"), Align::Left, caption),
                  ReportTotal({158, 8, 30, 4}, QStringLiteral("TOTAL"), Align::Right, caption),
                  Text({90, 14, 60, 4}, QStringLiteral("Preço para Venda"), Align::Left, caption),
                  Text({158, 14, 30, 4}, FormatMoney(kMoneyMask, composite.price), Align::Right, caption),
                  Text({0, 22, 40, 4}, QStringLiteral("Receita"), Align::Left, caption), Rule(27),
                  Rule(68)}};
    return d;
}

Rows RecipeCardRows(const QVector<KitPart> &parts) {
    Rows rows;
    for (const KitPart &p : parts)
        rows.push_back({p.code, p.storedName, p.quant, MoneyCell(p.cost), MoneyCell(p.total())});
    return rows;
}

void PreviewKitList(QWidget *parent, fb::Attachment &att) {
    Definition d;
    Rows rows;
    try {
        d = KitListPages(ReadCompany(att));
        rows = KitListRows(KitStore(att).Composites());
    } catch (const fb::Error &e) {
        msg::DatabaseError(e.userMessage());
        return;
    }
    reports::ShowPages(parent, std::move(d), std::move(rows));
}

void PreviewRecipeCard(QWidget *parent, fb::Attachment &att, const QString &code) {
    Definition d;
    Rows rows;
    try {
        KitStore store(att);
        const std::optional<Composite> composite = store.FindComposite(code);
        if (!composite) {
            msg::Warn(QStringLiteral("A composição %1 não existe mais.").arg(code));
            return;
        }
        d = RecipeCardPages(ReadCompany(att), *composite);
        rows = RecipeCardRows(store.Parts(code));
    } catch (const fb::Error &e) {
        msg::DatabaseError(e.userMessage());
        return;
    }
    reports::ShowPages(parent, std::move(d), std::move(rows));
}

} // namespace catalog
