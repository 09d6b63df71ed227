// The cancellations report: each event of the cash period followed by its
// item lines in the roll text, an empty line between events, a period
// without cancellations, a number typed as text, and the page report.
#include "reports/UnitRelCan.h"
#include "ReportFixture.h"
#include "reportkit/ReportPages.h"
#include "reportkit/engine/Report.h"
#include "support/WindowDriver.h"

#include <QLineEdit>
#include <QRadioButton>

using namespace reports;

namespace {

// Fixture over ReportTest's database: the helpers write LOG events and their ITEMDELETE lines,
// then compose one cash period's roll text through CancellationRows and ComposeCancellations.
class CancellationsTest : public reporttest::ReportTest {
protected:
    void Event(int id, int caixa, const QString &hora, const QString &operador, const QString &motivo,
               const QString &acao) {
        db.exec("insert into log (id, caixa, hora, operador, motivo, acao) values (?, ?, ?, ?, ?, ?)",
                {id, caixa, hora, operador, motivo, acao});
    }
    // Each item takes its id from the ITEMDELETE generator, so repeated items never clash; idlog
    // ties the item to the event with that LOG id.
    void Item(int idlog, const QString &comanda, double quant, double valor, const QString &nome) {
        db.exec("insert into itemdelete (id, idlog, comanda, quant, valor, nomeproduto) "
                "values (gen_id(itemdelete, 1), ?, ?, ?, ?, ?)",
                {idlog, comanda, quant, valor, nome});
    }
    // Events 101 (two items) and 102 (one item, long comanda) fall on cash period 7, and event 103
    // falls on period 8 with no items. So period 7 shows exactly two events and period 5 shows
    // none.
    void Cancellations() {
        Event(101, 7, "13/12/26 20:15:03", "MARIA", "CLIENTE DESISTIU", "Cancelou Comanda 000012");
        Item(101, "000012", 2, 5, "REFRIGERANTE LATA");
        Item(101, "000012", 1, 45.5, "PIZZA CALABRESA");
        Event(102, 7, "13/12/26 21:40:00", "JOAO", "ERRO", "Excluiu Item");
        Item(102, "MESA DA VARANDA 15", 1, 25, "BATATA FRITA");
        Event(103, 8, "14/12/26 12:00:00", "JOAO", "OUTRO", "Excluiu Item");
    }
    QStringList Text(int caixa) {
        TicketBuffer t;
        ComposeCancellations(t, CancellationRows(db.conn(), caixa));
        return t.lines();
    }
    // The title with a 29-character rule, the company lines, then the column header between two
    // 38-character rules. Every text in this file starts with these lines.
    static QStringList Header() {
        const QString rule(38, u'=');
        QStringList h = {QStringLiteral("Relatório de Itens Cancelados"), QString(29, u'=')};
        h += CompanyLines();
        h += {rule, QStringLiteral("Caixa/Data     Operador/Mesa/Motivo"), rule};
        return h;
    }
};

TEST_F(CancellationsTest, RollText) {
    Cancellations();
    QStringList expected = Header();
    // The event line keeps only the hours and minutes of hora (20:15:03 gives 20:15). It pads
    // operator/motive to 22 characters, so the second event line ends in 13 spaces. A comanda is
    // cut to 13 characters ("MESA DA VARANDA 15" gives "MESA DA VARAN"). No empty line follows the
    // last event.
    expected += {QStringLiteral("7 13/12/26 20:15 MARIA/CLIENTE DESISTIU"),
                 QStringLiteral("Cancelou Comanda 000012"),
                 QStringLiteral("  C:000012 Q:2,000 V:5,00"),
                 QStringLiteral("  > REFRIGERANTE LATA"),
                 QStringLiteral("  C:000012 Q:1,000 V:45,50"),
                 QStringLiteral("  > PIZZA CALABRESA"),
                 QString(),
                 QStringLiteral("7 13/12/26 21:40 JOAO/ERRO             "),
                 QStringLiteral("Excluiu Item"),
                 QStringLiteral("  C:MESA DA VARAN Q:1,000 V:25,00"),
                 QStringLiteral("  > BATATA FRITA"),
                 QString(38, u'=')};
    EXPECT_EQ(Text(7), expected);
}

// Without cancellations only the header and the closing rule; the window
// runs a number typed as text as 0 and shows the text, then closes.
TEST_F(CancellationsTest, EmptyPeriodAndTextAsZero) {
    Cancellations();
    QStringList expected = Header();
    expected << QString(38, u'=');
    // Period 5 carries no event, so only the header and the closing rule remain.
    EXPECT_EQ(Text(5), expected);

    // Event 104 sits on period 0 with no items: the period the window runs when the field holds no
    // number.
    Event(104, 0, "01/12/26 10:00:00", "ANA", "SEM CAIXA", "Cancelou Comanda 000001");
    TFormRelCan form;
    ASSERT_TRUE(support::ShowActive(&form));
    form.Edit1->setText("sete");
    QStringList shown;
    auto preview = ReadPreview(&shown);
    ASSERT_TRUE(form.BitBtn2Click());
    EXPECT_TRUE(preview->handled);
    // The header, then the event line, its action line and the closing rule: three lines, because
    // event 104 has no items and the other events belong to other periods.
    ASSERT_EQ(shown.size(), Header().size() + 3);
    EXPECT_EQ(shown.at(Header().size()), QStringLiteral("0 01/12/26 10:00 ANA/SEM CAIXA         "));
    EXPECT_FALSE(form.isVisible());
}

TEST_F(CancellationsTest, PageReportRows) {
    Cancellations();
    const report::Layout layout =
        CancellationPages(report::ReadCompany(db.conn())).layout(CancellationRows(db.conn(), 7));
    QStringList details;
    // Only the first page's detail bands count. Each band's placed texts are joined with '|' into
    // one string.
    for (const report::PlacedBand &band : layout.pages[0].bands) {
        if (band.kind != report::BandKind::Detail)
            continue;
        QStringList texts;
        for (const report::Placed &p : band.items)
            texts << p.text;
        details << texts.join(u'|');
    }
    // Five detail bands: two events and three item lines, in the same order as the roll text.
    ASSERT_EQ(details.size(), 5);
    // Unlike the roll text, the page band keeps the seconds of hora and puts cash, time, operator,
    // motive and action in separate fields.
    EXPECT_EQ(details[0], QStringLiteral("7|13/12/26 20:15:03|MARIA|CLIENTE DESISTIU|Cancelou Comanda 000012"));
    // An item band leaves its first two fields empty and splits the comanda from the quantity and
    // value.
    EXPECT_EQ(details[1], QStringLiteral("||C:000012|Q:2,000 V:5,00|  > REFRIGERANTE LATA"));
    EXPECT_TRUE(layout.texts().contains(QStringLiteral("OCORRÊNCIA")));
}

} // namespace
