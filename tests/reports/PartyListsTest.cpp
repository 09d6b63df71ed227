// The party lists: customers and suppliers by name in three lines each, the
// birthday and wedding list (a period across New Year lists both ends, a
// customer without the date never), the operator log (the last 50 entries
// or all, newest first), and the guards of their commands: the customer
// list asks for the customer register's right, the log for a master user.
#include "ReportFixture.h"
#include "reports/PartyLists.h"
#include "reports/UnitHistQui.h"
#include "reports/UnitRelAniCas.h"
#include "reports/UnitRelCli.h"
#include "reports/UnitRelFor.h"
#include "reportkit/engine/TFormPreview.h"
#include "shell/Passwords.h"
#include "shell/UnitAcessos.h"
#include "shell/UnitMensagem.h"
#include "shell/UnitPrincipal.h"
#include "support/TestRows.h"
#include "support/WindowDriver.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <map>

using namespace reports;

namespace {

// The lines of a band as laid out: its non-empty texts grouped by their top
// and joined by "|" from left to right.
QStringList BandLines(const report::PlacedBand &band) {
    // Lines are keyed by each text's top relative to the band, in tenths of the units of topMm,
    // rounded. Texts whose tops round to the same key share a line, so a top of 12.34 in a band at
    // 10 gives key 23. The std::map then yields the lines from top to bottom.
    std::map<int, std::vector<const report::Placed *>> byTop;
    for (const report::Placed &p : band.items)
        if (p.kind == report::Item::Kind::Text && !p.text.isEmpty())
            byTop[qRound((p.rect.top() - band.topMm) * 10)].push_back(&p);
    QStringList lines;
    for (auto &[top, items] : byTop) {
        // Sorting by left edge makes the "|" join read left to right. std::sort is not stable, so
        // two texts with the same left edge may come out in either order.
        std::sort(items.begin(), items.end(),
                  [](const report::Placed *a, const report::Placed *b) { return a->rect.left() < b->rect.left(); });
        QStringList texts;
        for (const report::Placed *p : items)
            texts << p->text;
        // A line holding a single text has no "|" in it. Empty texts were never collected, so a
        // line made only of empty fields does not appear at all.
        lines << texts.join(u'|');
    }
    return lines;
}

// Every band of a kind on the first page, each as its lines.
std::vector<QStringList> Bands(const report::Layout &layout, report::BandKind kind) {
    std::vector<QStringList> out;
    // Only pages[0] is read. Bands on any later page are never compared.
    for (const report::PlacedBand &band : layout.pages[0].bands)
        if (band.kind == kind)
            out.push_back(BandLines(band));
    return out;
}

// The fixture fills the company row that every page header below is checked against. Parties and
// log entries are added per test through the helpers.
class PartyListsTest : public reporttest::ReportTest {
protected:
    PartyListsTest() {
        // The update has no where clause, so it rewrites every empresa row. The header
        // expectations read "CANTINA BOA MESA", the street, the city, the state and the CNPJ from
        // here.
        db.exec("update empresa set empresa = 'CANTINA BOA MESA', endereco = 'RUA DAS FLORES 120', "
                "cidade = 'CAMPINAS', estado = 'SP', cnpj = '12.345.678/0001-90'");
    }
    // The row id is the code plus 100, so code 3 gets id 103. The lists show the code, never the
    // id. Address, documents and fax are fixed so that the detail lines can be spelled out in
    // full. A null QVariant for nasc or casamento stores a customer without that date.
    void Customer(int code, const QString &nome, const QVariant &nasc, const QVariant &casamento = QVariant(),
                  const QString &fone = QStringLiteral("(19) 3232-1000")) {
        db.exec("insert into clientes (id, codigo, nome, endereco, cidade, estado, cep, cnpj, estadual, fone, fax, "
                "nasc, casamento) values (?, ?, ?, 'RUA A 10', 'CAMPINAS', 'SP', '13010-000', '123.456.789-09', "
                "'12.345.678-9', ?, '(19) 3232-2000', ?, ?)",
                {code + 100, code, nome, fone, nasc, casamento});
    }
    // The id equals the code and the fax is left empty. Because BandLines drops empty texts, the
    // supplier's third detail line holds only the phone.
    void Supplier(int code, const QString &nome) {
        db.exec("insert into fornecedor (id, codigo, nome, endereco, cidade, estado, cep, cnpj, estadual, fone, fax) "
                "values (?, ?, ?, 'AV. B 200', 'JUNDIAI', 'SP', '13200-000', '98.765.432/0001-10', 'ISENTO', "
                "'(11) 4545-0000', '')",
                {code, code, nome});
    }
    // hora carries the date and the time in one text, split by a blank. The log layout cuts it
    // into its DATA and HORA columns at that blank.
    void LogEntry(int id, const QString &hora, const QString &operador, const QString &acao) {
        db.exec("insert into historico (id, hora, operador, acao) values (?, ?, ?, ?)", {id, hora, operador, acao});
    }
};

// ---- birthdays ------------------------------------------------------------------

TEST(AnniversaryInPeriod, DaysOfThePeriodAcrossNewYearAndLeapDays) {
    struct Case {
        const char *label;
        QDate date, from, to;
        QDate expected;  // invalid: not in the period
    };
    // When "to" comes before "from" (20/12/26 to 10/01/26), the period is expected to run into the
    // next year, so 5 January lands in 2027. In a 15/03/26 to 20/03/27 span, 1 January is expected
    // once, in 2027. A 29 February birth falls on 28 February in a year without it, but only in
    // such years. An invalid date or an invalid "from" gives an invalid result.
    const Case cases[] = {
        {"born 15/03/1980, March", {1980, 3, 15}, {2026, 3, 1}, {2026, 3, 31}, {2026, 3, 15}},
        {"a period of another year", {1980, 3, 15}, {2024, 3, 1}, {2024, 3, 31}, {2024, 3, 15}},
        {"April is outside March", {1980, 4, 1}, {2026, 3, 1}, {2026, 3, 31}, {}},
        {"across New Year: December end", {1990, 12, 25}, {2026, 12, 20}, {2027, 1, 10}, {2026, 12, 25}},
        {"across New Year: January end", {1985, 1, 5}, {2026, 12, 20}, {2027, 1, 10}, {2027, 1, 5}},
        {"across New Year: first day", {2000, 12, 20}, {2026, 12, 20}, {2027, 1, 10}, {2026, 12, 20}},
        {"across New Year: last day", {1970, 1, 10}, {2026, 12, 20}, {2027, 1, 10}, {2027, 1, 10}},
        {"across New Year: day after", {1970, 1, 11}, {2026, 12, 20}, {2027, 1, 10}, {}},
        {"across New Year: day before", {1970, 12, 19}, {2026, 12, 20}, {2027, 1, 10}, {}},
        {"20/12 to 10/01 typed in one year", {1985, 1, 5}, {2026, 12, 20}, {2026, 1, 10}, {2027, 1, 5}},
        {"29/02 in a year without it: the 28th", {1992, 2, 29}, {2027, 2, 28}, {2027, 2, 28}, {2027, 2, 28}},
        {"29/02 in a year without it: not in March", {1992, 2, 29}, {2027, 3, 1}, {2027, 3, 31}, {}},
        {"29/02 in a leap year", {1992, 2, 29}, {2028, 2, 29}, {2028, 3, 5}, {2028, 2, 29}},
        {"29/02 in a leap year: not the 28th", {1992, 2, 29}, {2028, 2, 28}, {2028, 2, 28}, {}},
        {"a period longer than a year", {1980, 1, 1}, {2026, 3, 15}, {2027, 3, 20}, {2027, 1, 1}},
        {"no date", {}, {2026, 1, 1}, {2026, 12, 31}, {}},
        {"no period", {1980, 3, 15}, {}, {2026, 12, 31}, {}},
    };
    for (const Case &c : cases) {
        // The label names the failing row, since the loop would otherwise report every case at the
        // same place.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(AnniversaryInPeriod(c.date, c.from, c.to), c.expected);
    }
    // The day follows "Dia:" with no blank and the month follows "Mes: " with one. Both are two
    // digits.
    EXPECT_EQ(DayMonthText(QDate(1980, 3, 15)), "Dia:15 Mes: 03");
    EXPECT_EQ(DayMonthText(QDate(1992, 2, 29)), "Dia:29 Mes: 02");
}

TEST_F(PartyListsTest, BirthdaysAcrossNewYearInTheOrderOfTheDays) {
    Customer(3, "CARLA DIAS", QDate(2000, 12, 20));
    Customer(4, "ANA PAULA", QDate(1990, 12, 25), QDate(2015, 1, 3));
    // The 31-character name is expected cut to its first 25 characters, "ALICE FERREIRA DE
    // ALMEIDA". The 18-character phone is expected cut to 15, "(19) 99999-1234".
    Customer(5, "ALICE FERREIRA DE ALMEIDA SOUZA", QDate(1975, 12, 25), QVariant(),
             QStringLiteral("(19) 99999-1234567"));
    Customer(6, "BRUNO LIMA", QDate(1985, 1, 5));
    Customer(7, "DAVI COSTA", QDate(1970, 1, 10));
    // 11/01 is the day after the period ends, so EDU is never listed.
    Customer(8, "EDU RAMOS", QDate(1980, 1, 11));
    // 19/12 is the day before the period starts, so FABIO is never listed.
    Customer(9, "FABIO REIS", QDate(1981, 12, 19));
    // Without a birth date this customer is missing from the birthday list. The wedding date of
    // 31/12 still puts it in the wedding list.
    Customer(10, "GIL SEM DATA", QVariant(), QDate(2010, 12, 31));
    // Customer 1, the walk-in customer of every database, has no birth date.

    struct Case {
        Celebration which;
        QDate from, to;
        QStringList expected;   // code|name|phone|day and month
    };
    // The order follows the date within the period, not the code. ALICE (code 5) comes before ANA
    // (code 4) on the same 25/12, so that tie goes by name. In the wedding case 31/12 precedes
    // 03/01 because the period crosses New Year. June holds no one, so its list is empty.
    const Case cases[] = {
        {Celebration::Birthday, {2026, 12, 20}, {2027, 1, 10},
         {"000003|CARLA DIAS|(19) 3232-1000|Dia:20 Mes: 12",
          "000005|ALICE FERREIRA DE ALMEIDA|(19) 99999-1234|Dia:25 Mes: 12",
          "000004|ANA PAULA|(19) 3232-1000|Dia:25 Mes: 12", "000006|BRUNO LIMA|(19) 3232-1000|Dia:05 Mes: 01",
          "000007|DAVI COSTA|(19) 3232-1000|Dia:10 Mes: 01"}},
        {Celebration::Wedding, {2026, 12, 20}, {2027, 1, 10},
         {"000010|GIL SEM DATA|(19) 3232-1000|Dia:31 Mes: 12", "000004|ANA PAULA|(19) 3232-1000|Dia:03 Mes: 01"}},
        {Celebration::Birthday, {2026, 6, 1}, {2026, 6, 30}, {}},
    };
    for (const Case &c : cases) {
        // The period text doubles as the trace label, so a failure names its period.
        SCOPED_TRACE(CelebrationPeriodText(c.from, c.to).toStdString());
        QStringList got;
        // codigo is expected as six digits with leading zeros, so code 3 becomes "000003".
        for (const CelebrationLine &l : CelebrationLines(db.conn(), c.which, c.from, c.to))
            got << QStringList{l.codigo, l.nome, l.fone, l.diaMes}.join(u'|');
        EXPECT_EQ(got, c.expected);
    }

    // The page report: the company block, the period and the columns.
    const QDate from(2026, 12, 20), to(2027, 1, 10);
    // CelebrationPages takes the company, the kind and the period. Its layout takes the lines,
    // which are read again here from the database.
    const report::Layout layout = CelebrationPages(report::ReadCompany(db.conn()), Celebration::Birthday, from, to)
                                      .layout(CelebrationLines(db.conn(), Celebration::Birthday, from, to));
    EXPECT_EQ(layout.paper, report::Paper::A4);
    // The first page-header band holds, in order: the title, the company line with DATA, the
    // address, city and state, the CNPJ, and the period.
    const QStringList header = Bands(layout, report::BandKind::PageHeader).at(0);
    EXPECT_EQ(header.at(0), "Listagem Aniversariantes no Periodo");
    // Only the prefix up to DATA is pinned. The text after it is not checked.
    EXPECT_TRUE(header.at(1).startsWith("EMPRESA|CANTINA BOA MESA|DATA|")) << header.at(1).toStdString();
    // The period is written with two-digit years, so 20/12/2026 shows as 20/12/26.
    EXPECT_EQ(header.mid(2), QStringList({"ENDEREÇO|RUA DAS FLORES 120", "CIDADE|CAMPINAS|ESTADO|SP",
                                          "CNPJ|12.345.678/0001-90", "Periodo de 20/12/26 a 10/01/27"}));
    EXPECT_EQ(Bands(layout, report::BandKind::ColumnHeader).at(0),
              QStringList({"CODIGO|NOME DO CLIENTE|TELEFONE|ANIVERSARIO"}));
    // There is one detail band per listed customer: the five birthday lines found above.
    EXPECT_EQ(Bands(layout, report::BandKind::Detail).size(), 5u);
    EXPECT_EQ(Bands(layout, report::BandKind::Detail).at(0),
              QStringList({"000003|CARLA DIAS|(19) 3232-1000|Dia:20 Mes: 12"}));
    // An empty Company and no lines still produce the title and the column header. For weddings
    // the last column reads CASAMENTO instead of ANIVERSARIO.
    const report::Layout weddings =
        CelebrationPages(report::Company{}, Celebration::Wedding, from, to).layout(std::vector<CelebrationLine>{});
    EXPECT_EQ(Bands(weddings, report::BandKind::PageHeader).at(0).at(0), "Listagem Casamentos no Periodo");
    EXPECT_EQ(Bands(weddings, report::BandKind::ColumnHeader).at(0),
              QStringList({"CODIGO|NOME DO CLIENTE|TELEFONE|CASAMENTO"}));
}

TEST_F(PartyListsTest, BirthdayWindowPreviewsOrSaysNobodyAndStaysOpen) {
    Customer(3, "CARLA DIAS", QDate(2000, 3, 15));
    TFormRelAniCas form;
    ASSERT_TRUE(support::ShowActive(&form));
    EXPECT_EQ(form.windowTitle(), ".: Relatório Aniversariantes / Casamentos Clientes :.");
    // The birthday choice is the one checked when the window opens.
    EXPECT_TRUE(form.RadioGroup1.item0->isChecked());
    EXPECT_EQ(form.RadioGroup1.item0->text(), "0 - Aniversariantes");
    EXPECT_EQ(form.RadioGroup1.item1->text(), "0 - casamentos");

    // March: the report.
    form.MaskEdit1->setText("01/03/26");
    form.MaskEdit2->setText("31/03/26");
    QStringList texts;
    // The handler runs when a preview window appears. It copies the laid-out texts and closes the
    // preview, so the click below can return. handled tells whether it ran.
    auto preview = support::WhenShown<report::TFormPreview>([&texts](report::TFormPreview *p) {
        texts = p->layout().texts();
        p->close();
    });
    ASSERT_TRUE(form.BitBtn2Click());
    EXPECT_TRUE(preview->handled);
    EXPECT_TRUE(texts.contains("Dia:15 Mes: 03"));
    EXPECT_TRUE(texts.contains("Periodo de 01/03/26 a 31/03/26"));
    // After the preview the window is still shown, so the user can pick another period.
    EXPECT_TRUE(form.isVisible());

    // Weddings in March: nobody, said once, nothing previewed.
    form.RadioGroup1.item1->setChecked(true);
    {
        support::MessageRecorder messages;
        auto none = support::WhenShown<report::TFormPreview>([](report::TFormPreview *p) { p->close(); }, 0);
        ASSERT_TRUE(form.BitBtn2Click());
        none->cancel();
        // Having cancelled the handler, the test reads handled false as proof that no preview was
        // opened.
        EXPECT_FALSE(none->handled);
        // Exactly one message is recorded, the one for an empty result.
        EXPECT_EQ(messages.texts(), QStringList({"       Não Existe Aniversariante neste dia       "}));
    }

    // A date that is no date: said, nothing read.
    form.MaskEdit2->setText("31/02/26");
    {
        support::MessageRecorder bad;
        ASSERT_TRUE(form.BitBtn2Click());
        EXPECT_EQ(bad.texts(), QStringList({"|        Data Incorreta....       |"}));
    }
    EXPECT_TRUE(form.isVisible());
}

// ---- customer and supplier lists -------------------------------------------------

TEST_F(PartyListsTest, ListsByNameInThreeLines) {
    // Customers and suppliers are inserted against name order, and their codes run against the
    // names too. The expected order therefore can only come from sorting by name.
    Customer(12, "ZULMIRA", QVariant());
    Customer(11, "BEATRIZ", QVariant());
    Supplier(3, "MOINHO SUL");
    Supplier(2, "ATACADO NORTE");
    struct Case {
        PartyKind kind;
        QString title;
        QStringList columnHeader;
        std::vector<QStringList> details;
    };
    // CONSUMIDOR, the walk-in customer with code 1, sorts between BEATRIZ and ZULMIRA. Its other
    // fields are empty, so BandLines keeps only its first line. The suppliers' third lines lack
    // the empty fax.
    const Case cases[] = {
        {PartyKind::Customers,
         "Listegem de Clientes",
         {"CODIGO|NOME DO CLIENTE|ENDEREÇO", "CIDADE|ESTADO|CEP|CPF/CNPJ|RG/I.ESTADUAL", "TELEFONE|FAX"},
         {{"000011|BEATRIZ|RUA A 10", "CAMPINAS|SP|13010-000|123.456.789-09|12.345.678-9",
           "(19) 3232-1000|(19) 3232-2000"},
          {"000001|CONSUMIDOR"},
          {"000012|ZULMIRA|RUA A 10", "CAMPINAS|SP|13010-000|123.456.789-09|12.345.678-9",
           "(19) 3232-1000|(19) 3232-2000"}}},
        {PartyKind::Suppliers,
         "Listegem de Fornecedores",
         {"CODIGO|NOME DO FORNECEDOR|ENDEREÇO", "CIDADE|ESTADO|CEP|CNPJ|I.ESTADUAL", "TELEFONE|FAX"},
         {{"000002|ATACADO NORTE|AV. B 200", "JUNDIAI|SP|13200-000|98.765.432/0001-10|ISENTO", "(11) 4545-0000"},
          {"000003|MOINHO SUL|AV. B 200", "JUNDIAI|SP|13200-000|98.765.432/0001-10|ISENTO", "(11) 4545-0000"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        const report::Layout layout =
            PartyListPages(report::ReadCompany(db.conn()), c.kind).layout(PartyLines(db.conn(), c.kind));
        EXPECT_EQ(layout.paper, report::Paper::A4);
        EXPECT_DOUBLE_EQ(layout.margins.left, 10);
        EXPECT_DOUBLE_EQ(layout.margins.top, 10);
        const QStringList header = Bands(layout, report::BandKind::PageHeader).at(0);
        // This header has just two lines, the title and the company line. It has no address or
        // CNPJ lines, unlike the celebration header.
        ASSERT_EQ(header.size(), 2);
        EXPECT_EQ(header.at(0), c.title);
        EXPECT_TRUE(header.at(1).startsWith("EMPRESA|CANTINA BOA MESA|DATA|")) << header.at(1).toStdString();
        EXPECT_EQ(Bands(layout, report::BandKind::ColumnHeader).at(0), c.columnHeader);
        // Every detail band on the first page is compared, so an extra or missing party fails the
        // case.
        EXPECT_EQ(Bands(layout, report::BandKind::Detail), c.details);
    }
}

// The list window previews and closes; the customer list's window opens
// the birthday window.
TEST_F(PartyListsTest, ListWindowsPreviewThenClose) {
    Supplier(2, "ATACADO NORTE");
    TFormRelFor suppliers;
    ASSERT_TRUE(support::ShowActive(&suppliers));
    EXPECT_EQ(suppliers.windowTitle(), "Relacao de Fornecedor");
    QStringList texts;
    auto preview = support::WhenShown<report::TFormPreview>([&texts](report::TFormPreview *p) {
        texts = p->layout().texts();
        p->close();
    });
    suppliers.BitBtn2->click();
    EXPECT_TRUE(preview->handled);
    EXPECT_TRUE(texts.contains("ATACADO NORTE"));
    // The supplier window closes itself once its preview is done.
    EXPECT_FALSE(suppliers.isVisible());

    TFormRelCli customers;
    ASSERT_TRUE(support::ShowActive(&customers));
    EXPECT_EQ(customers.windowTitle(), "Relação de clientes");
    // The birthday window opened from the customer list is closed at once through its BitBtn3.
    auto birthdays = support::WhenShown<TFormRelAniCas>([](TFormRelAniCas *f) { f->BitBtn3->click(); });
    customers.BtnAniversario->click();
    EXPECT_TRUE(birthdays->handled);
    // Opening the birthday window leaves the customer list open.
    EXPECT_TRUE(customers.isVisible());
}

// ---- operator log ------------------------------------------------------------------

TEST_F(PartyListsTest, OperatorLogSummaryOrAllNewestFirst) {
    // The minute is the id padded to two digits, so id 5 gets "10:05:00". Time and id therefore
    // grow together.
    for (int id = 1; id <= 55; ++id)
        LogEntry(id, QStringLiteral("01/12/26 10:%1:00").arg(id, 2, 10, QLatin1Char('0')), "CAIXA",
                 QStringLiteral("Entrada %1").arg(id));
    struct Case {
        bool summary;
        std::size_t count;
        int last;
    };
    // The summary keeps the 50 newest, ids 55 down to 6 (55 − 50 + 1). The full log runs from 55
    // down to 1. Because hora and id rise together here, this case cannot tell which of the two
    // sets the order.
    for (const Case &c : {Case{true, 50, 6}, Case{false, 55, 1}}) {
        const std::vector<reports::LogEntry> entries = LogEntries(db.conn(), c.summary);
        ASSERT_EQ(entries.size(), c.count);
        EXPECT_EQ(entries.front().id, 55);
        EXPECT_EQ(entries.back().id, c.last);
    }

    // "01/12/26 10:55:00" is split at the blank into DATA and HORA. The first detail line is entry
    // 55, the newest.
    const report::Layout layout = LogPages(report::ReadCompany(db.conn())).layout(LogEntries(db.conn(), true));
    EXPECT_EQ(layout.paper, report::Paper::A4);
    EXPECT_EQ(Bands(layout, report::BandKind::PageHeader).at(0).at(0), "RELATÓRIO DE LOGS");
    EXPECT_EQ(Bands(layout, report::BandKind::ColumnHeader).at(0), QStringList({"DATA|HORA|OPERADOR|ACÃO"}));
    EXPECT_EQ(Bands(layout, report::BandKind::Detail).at(0), QStringList({"01/12/26|10:55:00|CAIXA|Entrada 55"}));
    // A time text without a blank stands whole under "DATA".
    const report::Layout odd =
        LogPages(report::Company{}).layout(std::vector<reports::LogEntry>{{1, "31/12/26", "ANA", "Saiu"}});
    // The empty HORA text is dropped by BandLines, leaving three fields.
    EXPECT_EQ(Bands(odd, report::BandKind::Detail).at(0), QStringList({"31/12/26|ANA|Saiu"}));
}

// "Não" to the question: every entry in the preview.
TEST_F(PartyListsTest, OperatorLogAnsweredNoShowsEveryEntry) {
    // Every entry has the same hora, so only the entries' presence is tested here, not their
    // order.
    for (int id = 1; id <= 55; ++id)
        LogEntry(id, "01/12/26 10:00:00", "CAIXA", QStringLiteral("Entrada %1").arg(id));
    // The callback answers the question with false, taken here as "Não".
    support::MessageRecorder messages([](const QString &) { return false; });
    QStringList texts;
    auto preview = support::WhenShown<report::TFormPreview>([&texts](report::TFormPreview *p) {
        texts = p->layout().texts();
        p->close();
    });
    OperatorLogCommand(nullptr);
    EXPECT_TRUE(preview->handled);
    EXPECT_EQ(messages.texts(), QStringList({"Imprimir Relatório de LOGs resumido "}));
    EXPECT_EQ(messages.seen.at(0).title, "ATENÇÃO");
    // The summary would drop ids 1 to 5. Finding "Entrada 1" shows that the full log was laid out.
    EXPECT_TRUE(texts.contains("Entrada 1"));
    EXPECT_TRUE(texts.contains("Entrada 55"));
}

// ---- guards ----------------------------------------------------------------------------

TEST_F(PartyListsTest, CommandsAskTheirRights) {
    // The cases treat GERENTE as holding the customer list's right (8) and as no master. Its
    // password hash is what the prompt checks against "ger123".
    support::InsertUser(db, "GERENTE", HashPassword("ger123"), "N", 8);
    LogEntry(1, "01/12/26 10:00:00", "CAIXA", "Entrou");
    // Neither the operator nor the authoriser is a master, so the log always asks.
    OperatorMaster = AuthoriserMaster = QStringLiteral("N");
    TPrincipal principal;

    struct Case {
        const char *label;
        QString caption;
        int rights;          // the logged-in user's
        QString promptUser;  // empty: "Cancela"
        bool opens;
    };
    // The supplier list opens without asking. The customer list opens without a prompt only for a
    // user holding right 8. Even rights of 262143 do not open the log without a master at the
    // prompt.
    const Case cases[] = {
        {"customer list, no right, prompt cancelled", "Listagem Clientes", 0, {}, false},
        {"customer list, a user with the right authorises", "Listagem Clientes", 0, "GERENTE", true},
        {"customer list, the user's own right", "Listagem Clientes", 8, {}, true},
        {"supplier list: no right asked", "Listagem Fornecedor", 0, {}, true},
        {"operator log, prompt cancelled", "Histórico de Login/Logoff", 262143, {}, false},
        {"operator log, a user who is no master", "Histórico de Login/Logoff", 0, "GERENTE", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Both rights values are reset at the start of each case, so one case's login cannot leak
        // into the next.
        LoginRights = CurrentRights = c.rights;
        int prompts = 0;
        // With no user given, the prompt is cancelled through SpeedButton2. Otherwise the name and
        // "ger123" are typed and confirmed through SpeedButton1.
        auto prompt = support::WhenShown<TFormAcessos>(
            [&](TFormAcessos *a) {
                ++prompts;
                if (c.promptUser.isEmpty()) {
                    a->SpeedButton2Click();
                    return;
                }
                a->EditNome->setText(c.promptUser);
                a->EditSenha->setText("ger123");
                a->SpeedButton1Click();
            },
            0);
        bool shown = false;
        // Any list window that opens is recorded and closed at once through its BitBtn3.
        auto list = support::WhenShown<reports::ReportFrame>(
            [&](reports::ReportFrame *f) {
                shown = true;
                f->BitBtn3->click();
            },
            0);
        support::MessageRecorder messages;
        auto preview = support::WhenShown<report::TFormPreview>([](report::TFormPreview *p) { p->close(); }, 0);
        principal.RunCommand(c.caption);
        // The handlers are cancelled after each case, so one left waiting is not triggered in a
        // later case.
        prompt->cancel();
        list->cancel();
        preview->cancel();
        EXPECT_EQ(shown, c.opens);
        // Opening a list alone must never bring up a preview.
        EXPECT_FALSE(preview->handled);
        // A refusal records only the not-authorised text.
        if (!c.opens) {
            // Refused: the refusal alone, no question and no report.
            EXPECT_EQ(messages.texts(), QStringList({kNotAuthorisedText}));
        }
        // == binds tighter than || and ?: binds loosest. The condition reads (supplier list ||
        // rights 8) ? 0 : 1: no prompt for those, exactly one for every other case.
        EXPECT_EQ(prompts, c.caption == "Listagem Fornecedor" || c.rights == 8 ? 0 : 1);
    }
}

} // namespace
