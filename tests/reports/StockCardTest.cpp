// The stock card: the opening balance from everything before the period, the
// period's lines with their running balance (same-day movements with one
// document, history and entry quantity summed into one line), the last day
// included and the day after left out; the code as typed padded to six
// digits; and the window from the typed code to the preview.
#include "reports/UnitFicMov2.h"
#include "catalog/StockLedger.h"
#include "ReportFixture.h"
#include "platform/FbReads.h"
#include "platform/Rows.h"
#include "shell/IndexStatistics.h"
#include "reportkit/engine/Report.h"
#include "reportkit/engine/TFormPreview.h"
#include "support/QtPrinters.h"
#include "support/Wait.h"
#include "support/WindowDriver.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>

using namespace reports;

namespace {

class StockCardTest : public reporttest::ReportTest {
protected:
    StockCardTest() {
        db.exec("insert into produtos (id, codigo, nome) values (gen_id(produtos, 1), '000012', 'FARINHA DE TRIGO')");
        // Before April: 12 in, 2 out, an opening balance of 10.
        Move("000012", QDate(2026, 3, 10), "Estoque Inicial", 12, 0);
        Move("000012", QDate(2026, 3, 20), "->", 0, 2);
        // April: 5 in, then two issues of one sale on the last day, 1 and 2.
        Move("000012", QDate(2026, 4, 2), "NF:881 OBS:MOINHO", 5, 0);
        Move("000012", QDate(2026, 4, 30), "Cli: 1   Valor: 4,50", 0, 1, 55);
        Move("000012", QDate(2026, 4, 30), "Cli: 1   Valor: 4,50", 0, 2, 55);
        // The day after the period, and another product.
        Move("000012", QDate(2026, 5, 1), "->", 0, 100);
        Move("000013", QDate(2026, 4, 3), "->", 50, 0);
    }

    void Move(const QString &code, const QDate &date, const QString &history, double in, double out,
              const QVariant &pedido = QVariant()) {
        db.exec("insert into estfic (id, codigo, data, historico, entrada, saida, pedido) "
                "values (gen_id(estfic, 1), ?, ?, ?, ?, ?, ?)",
                {code, date, history, in, out, pedido});
    }

    // The texts of the detail and summary bands of the laid-out card.
    static QStringList Bands(const report::Layout &layout) {
        QStringList out;
        for (const report::Page &page : layout.pages)
            for (const report::PlacedBand &band : page.bands) {
                if (band.kind != report::BandKind::Detail && band.kind != report::BandKind::Summary)
                    continue;
                QStringList texts;
                for (const report::Placed &p : band.items)
                    if (p.kind == report::Item::Kind::Text)
                        texts << p.text;
                out << texts.join(u'|');
            }
        return out;
    }
};

TEST_F(StockCardTest, LinesAndRunningBalance) {
    const StockCard card = ReadStockCard(db.conn(), "000012", QDate(2026, 4, 1), QDate(2026, 4, 30));
    EXPECT_EQ(card.nome, "FARINHA DE TRIGO");
    EXPECT_DOUBLE_EQ(card.opening, 10);
    ASSERT_EQ(card.lines.size(), 2u);
    EXPECT_DOUBLE_EQ(card.lines[0].saldo, 15);
    EXPECT_DOUBLE_EQ(card.lines[1].saldo, 12);
    EXPECT_DOUBLE_EQ(card.lines[1].saida, 3);

    const report::Layout layout =
        StockCardPages(report::ReadCompany(db.conn()), "FARINHA DE TRIGO", QDate(2026, 4, 1), QDate(2026, 4, 30))
            .layout(card.lines);
    EXPECT_EQ(Bands(layout), QStringList({"02/04/26|NF: NF:881 OBS:MOINHO|5,0|0,0|15,0",
                                          "30/04/26|NF:55 Cli: 1   Valor: 4,50|0,0|3,0|12,0", "5,0|3,0"}));
    const QStringList texts = layout.texts();
    EXPECT_TRUE(texts.contains("Controle de Estoque - Ficha de Movimento"));
    EXPECT_TRUE(texts.contains("PRODUTO  : FARINHA DE TRIGO"));
    EXPECT_TRUE(texts.contains("Periodo de 01/04/26 - 30/04/26"));
}

// A day's lines run in the order they were written: an entry made before
// the day's sales is counted before them, so the running balance never
// shows a stock below zero the product never had; a sale made before the
// day's entry shows the stock as it went, below zero. Each case on a product
// of its own, with nothing before the day.
TEST_F(StockCardTest, ADaysLinesRunInTheOrderTheyWereWritten) {
    struct Row {
        const char *history;
        double in, out;
    };
    struct Case {
        const char *what;
        QVector<Row> written;  // in this order, one day
        QVector<double> balances;
    };
    const Case cases[] = {
        {"an entry, then two sales", {{"NF:12 OBS:MOINHO", 3, 0}, {"->", 0, 2.5}, {"Cli: 1", 0, 0.5}}, {3, 0.5, 0}},
        {"two sales, then the entry", {{"->", 0, 1}, {"Cli: 1", 0, 0.5}, {"NF:12 OBS:MOINHO", 3, 0}}, {-1, -1.5, 1.5}},
        {"a sale between two entries", {{"NF:12", 2, 0}, {"->", 0, 2}, {"NF:13", 1, 0}}, {2, 0, 1}},
    };
    int product = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString code = QStringLiteral("0000%1").arg(product++);
        db.exec("insert into produtos (id, codigo, nome) values (gen_id(produtos, 1), ?, 'SAL')", {code});
        for (const Row &r : c.written)
            Move(code, QDate(2026, 4, 15), QString::fromLatin1(r.history), r.in, r.out);
        const StockCard card = ReadStockCard(db.conn(), code, QDate(2026, 4, 1), QDate(2026, 4, 30));
        QVector<double> balances;
        for (const StockCardLine &l : card.lines)
            balances << l.saldo;
        EXPECT_DOUBLE_EQ(card.opening, 0);
        EXPECT_EQ(balances, c.balances);
    }
}

// Periods that catch the edges: one that ends the day before the last
// movement of the period leaves the issues out; one after every movement of
// April prints nothing, its balance of 12 nowhere; one starting at the first
// movement has no opening balance.
TEST_F(StockCardTest, PeriodEdges) {
    const struct {
        QDate from, to;
        double opening;
        QVector<double> balances;
    } cases[] = {
        {QDate(2026, 4, 1), QDate(2026, 4, 29), 10, {15}},
        {QDate(2026, 4, 30), QDate(2026, 4, 30), 15, {12}},
        {QDate(2026, 5, 2), QDate(2026, 5, 31), -88, {}},
        {QDate(2026, 3, 10), QDate(2026, 5, 1), 0, {12, 10, 15, 12, -88}},
    };
    for (const auto &c : cases) {
        const StockCard card = ReadStockCard(db.conn(), "000012", c.from, c.to);
        QVector<double> balances;
        for (const StockCardLine &l : card.lines)
            balances << l.saldo;
        EXPECT_DOUBLE_EQ(card.opening, c.opening) << c.from.toString().toStdString();
        EXPECT_EQ(balances, c.balances) << c.from.toString().toStdString();
    }
}

// Once the kept stock totals are made, the card's opening balance comes
// from them less the rows from the period's first day on: still the sum of
// every row dated before the period, rows without a date (below the totals'
// cut and above it) in none; the lines are the same.
TEST_F(StockCardTest, OpeningThroughTheKeptTotals) {
    const auto undated = [this](double in, double out) {
        db.exec("insert into estfic (id, codigo, historico, entrada, saida) "
                "values (gen_id(estfic, 1), '000012', 'SEM DATA', ?, ?)",
                {in, out});
    };
    undated(7, 0);
    ASSERT_TRUE(catalog::RebuildStockTotals(db.conn()));
    undated(0, 4);
    Move("000012", QDate(2026, 3, 25), "->", 3, 0);  // above the cut, before April
    const struct {
        QDate from, to;
        QVector<double> balances;
    } cases[] = {
        {QDate(2026, 4, 1), QDate(2026, 4, 30), {18, 15}},
        {QDate(2026, 4, 30), QDate(2026, 4, 30), {15}},
        {QDate(2026, 5, 2), QDate(2026, 5, 31), {}},
        {QDate(2026, 3, 10), QDate(2026, 5, 1), {12, 10, 13, 18, 15, -85}},
        {QDate(2026, 1, 1), QDate(2026, 1, 31), {}},
    };
    for (const auto &c : cases) {
        const double earlier =
            db.scalar("select coalesce(sum(entrada), 0) - coalesce(sum(saida), 0) from estfic "
                      "where codigo = '000012' and data < ?",
                      {c.from})
                .toDouble();
        const StockCard card = ReadStockCard(db.conn(), "000012", c.from, c.to);
        QVector<double> balances;
        for (const StockCardLine &l : card.lines)
            balances << l.saldo;
        EXPECT_DOUBLE_EQ(card.opening, earlier) << c.from.toString().toStdString();
        EXPECT_EQ(balances, c.balances) << c.from.toString().toStdString();
    }
}

// The ledger rows this connection has read so far, through an index or in
// stored order, by the database's own count.
double LedgerRowsRead(fb::Attachment &att) {
    return fb::FirstRow(fb::Read(att, "select coalesce(sum(r.mon$record_idx_reads + r.mon$record_seq_reads), 0) "
                                      "from mon$attachments a join mon$table_stats t on t.mon$stat_id = a.mon$stat_id "
                                      "join mon$record_stats r on r.mon$stat_id = t.mon$record_stat_id "
                                      "where a.mon$attachment_id = current_connection "
                                      "and t.mon$table_name = 'ESTFIC'"))
        .number(0);
}

// A period's card costs what the period holds, wherever it lies in a long
// history: the kept totals made, it reads the period's rows and the fewer
// of the product's rows before it and after it (a few more: the look that
// chooses, the undated rows, the rows above the totals' cut), never the
// whole history for a period near its start. Its opening balance is still
// the sum of every earlier row, its last balance that of every row up to
// the period's end.
TEST_F(StockCardTest, PeriodReadsTheFewerRowsAroundIt) {
    // Two years of three movements a day for 000020 beside another product's.
    db.exec("execute block as declare i integer = 0; begin "
            "while (i < 730 * 3) do begin "
            "insert into estfic (id, codigo, data, historico, entrada, saida, pedido) values (gen_id(estfic, 1), "
            "'000020', dateadd(:i / 3 day to date '2024-01-01'), iif(mod(:i, 3) = 0, 'NF:1', 'Cli: 1'), "
            "iif(mod(:i, 3) = 0, 9, 0), iif(mod(:i, 3) = 0, 0, 2 + mod(:i, 2)), iif(mod(:i, 3) = 0, null, :i)); "
            "insert into estfic (id, codigo, data, historico, entrada, saida) values (gen_id(estfic, 1), "
            "'000021', dateadd(:i / 3 day to date '2024-01-01'), '->', 1, 0); "
            "i = i + 1; end end");
    const auto undated = [this](double in, double out) {
        db.exec("insert into estfic (id, codigo, historico, entrada, saida) "
                "values (gen_id(estfic, 1), '000020', 'SEM DATA', ?, ?)",
                {in, out});
    };
    undated(40, 0);
    ASSERT_TRUE(catalog::RebuildStockTotals(db.conn()));
    // Above the cut: the last days, one dated in the first month, one undated.
    Move("000020", QDate(2025, 12, 29), "->", 0, 4);
    Move("000020", QDate(2025, 12, 30), "->", 6, 0);
    Move("000020", QDate(2024, 1, 15), "->", 0, 5);
    undated(0, 3);
    db.exec("update estfic set saida = saida + 1 where codigo = '000020' and data = '2024-06-01' and saida > 0");
    fb::Attachment &att = db.conn();
    ASSERT_TRUE(stats::RecomputeIndexStatistics(att).failure.isEmpty());
    const auto count = [this](const char *condition, const QVariantList &params) {
        return db.scalar(QStringLiteral("select count(*) from estfic where codigo = '000020' and ") +
                             QLatin1String(condition),
                         params)
            .toDouble();
    };
    const auto stock = [this](const char *condition, const QVariantList &params) {
        return db.scalar(QStringLiteral("select coalesce(sum(entrada), 0) - coalesce(sum(saida), 0) from estfic "
                                        "where codigo = '000020' and ") +
                             QLatin1String(condition),
                         params)
            .toDouble();
    };
    const double history = count("data is not null", {});
    const struct {
        const char *what;
        QDate from, to;
    } cases[] = {
        {"first month", QDate(2024, 1, 1), QDate(2024, 1, 31)},
        {"second month", QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {"last 30 days", QDate(2025, 12, 1), QDate(2025, 12, 30)},
        {"a month in the middle", QDate(2024, 12, 1), QDate(2024, 12, 31)},
        {"a month before the history", QDate(2023, 12, 1), QDate(2023, 12, 31)},
        {"a month after it", QDate(2026, 1, 1), QDate(2026, 1, 31)},
        {"the whole history", QDate(2024, 1, 1), QDate(2025, 12, 30)},
    };
    ReadStockCard(att, "000020", QDate(2024, 3, 1), QDate(2024, 3, 31));  // its statements prepared
    for (const auto &c : cases) {
        const double before = LedgerRowsRead(att);
        const StockCard card = ReadStockCard(att, "000020", c.from, c.to);
        const double read = LedgerRowsRead(att) - before;
        const double period = count("data between ? and ?", {c.from, c.to});
        const double fewer = std::min(count("data < ?", {c.from}), count("data > ?", {c.to}));
        EXPECT_LE(read, period + fewer + 20) << c.what << ": " << read << " ledger rows read for " << period
                                             << " in the period, " << fewer << " on its lighter side, "
                                             << history << " in the history";
        EXPECT_DOUBLE_EQ(card.opening, stock("data < ?", {c.from})) << c.what;
        EXPECT_DOUBLE_EQ(card.lines.empty() ? card.opening : card.lines.back().saldo,
                         stock("data <= ?", {c.to}))
            << c.what;
    }
}

TEST_F(StockCardTest, CodeAsTyped) {
    const struct {
        const char *typed, *code;
    } cases[] = {{"12", "000012"}, {" 12 ", "000012"}, {"000012", "000012"}, {"1234567", "1234567"},
                 {" PRATO1 ", "PRATO1"}, {"12A", "12A"}, {"", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(StockCardCode(c.typed), QString(c.code)) << c.typed;
}

// Typing "12" and leaving the field finds the product; an unknown code is
// refused and keeps the focus; "&Imprimir" previews the card.
TEST_F(StockCardTest, WindowFromCodeToPreview) {
    TFormFicMov2 form;
    ASSERT_TRUE(support::ShowActive(&form));
    EXPECT_EQ(form.MaskEdit1->date(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
    EXPECT_EQ(form.MaskEdit2->date(), QDate::currentDate());

    {
        support::MessageRecorder messages;
        form.Edit1->setFocus();
        QTest::keyClicks(form.Edit1, "99");
        form.MaskEdit1->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(support::WaitUntil([&] { return !messages.seen.empty(); }));
        EXPECT_EQ(messages.texts(), QStringList({"        Produto Nao Localizado          "}));
        EXPECT_TRUE(support::WaitUntil([&] { return form.focusWidget() == form.Edit1; }));
        EXPECT_EQ(form.Edit1->text(), "000099");
    }
    ASSERT_TRUE(support::ShowActive(&form));
    form.Edit1->setFocus();

    form.Edit1->selectAll();
    QTest::keyClicks(form.Edit1, "12");
    form.MaskEdit1->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(support::WaitUntil([&] { return form.Edit2->text() == "FARINHA DE TRIGO"; }));
    EXPECT_EQ(form.Edit1->text(), "000012");

    form.MaskEdit1->setDate(QDate(2026, 4, 1));
    form.MaskEdit2->setDate(QDate(2026, 4, 30));
    QStringList texts;
    auto preview = support::WhenShown<report::TFormPreview>([&texts](report::TFormPreview *p) {
        texts = p->layout().texts();
        p->close();
    });
    ASSERT_TRUE(form.BitBtn2Click());
    EXPECT_TRUE(preview->handled);
    EXPECT_TRUE(texts.contains("PRODUTO  : FARINHA DE TRIGO"));
    EXPECT_TRUE(texts.contains("12,0"));
    EXPECT_EQ(form.TabFicha.lines.size(), 2u);
    EXPECT_TRUE(form.isVisible());
}

} // namespace
