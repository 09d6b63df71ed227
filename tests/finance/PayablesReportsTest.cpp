// The payables listings: which titles each listing selects (period column,
// supplier code, open/settled/all), their day groups with the day's totals
// and the grand total, and the selection windows.
#include "finance/PayablesReports.h"
#include "shell/Globals.h"
#include "shell/Pickers.h"
#include "shell/UnitMensagem.h"
#include "support/ModalDriver.h"
#include "support/SavedGlobals.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using namespace finance;

// The selection window for every listing in this file is the whole of March 2026, so a title whose
// dates all fall in February or April is outside it.
const QDate kFrom(2026, 3, 1);
const QDate kTo(2026, 3, 31);

// Mar(day) builds a date in that same March, which keeps the fixture table below one title per
// line.
QDate Mar(int day) { return QDate(2026, 3, day); }

class PayablesReportsTest : public ::testing::Test {
protected:
    // The fixture's six titles. NF100-1 is settled on the 9th and NF100-2 is open, both for
    // supplier 5. B7 is settled on the 11th for supplier 7. Z0 has code 0. SEMVENC has no due
    // date. FORA lies wholly outside March. The expected lists in the tests are derived from this
    // table.
    PayablesReportsTest() {
        //     title       supplier           issued     due        settled    value   interest
        Title("NF100-1", 5, "ACME ALIMENTOS", Mar(1), Mar(10), Mar(9), 100.50, 0);
        // NF100-2 has no settlement date, so it is the supplier-5 title that OpenOnly keeps and
        // SettledOnly and the settled listing drop.
        Title("NF100-2", 5, "ACME ALIMENTOS", Mar(1), Mar(10), {}, 200.00, 1.25);
        Title("B7", 7, "BETA BEBIDAS", Mar(2), Mar(12), Mar(11), 50.00, 2.00);
        // Z0 has code 0 and an empty name. It is the one title that code "00" must select, while
        // "0" stands for every supplier.
        Title("Z0", 0, "", Mar(2), Mar(12), {}, 10.00, 0);
        // SEMVENC has no due date, so the due-date and by-supplier listings never show it, but the
        // issued listing does, grouped on the 3rd.
        Title("SEMVENC", 5, "ACME ALIMENTOS", Mar(3), {}, {}, 30.00, 0);
        // FORA was issued 1 Feb, is due 10 Apr and was settled 1 Apr. Each listing's period column
        // lies outside the window, so no expected list contains it.
        Title("FORA", 5, "ACME ALIMENTOS", QDate(2026, 2, 1), QDate(2026, 4, 10), QDate(2026, 4, 1), 999, 9);
        // CompanyName is the global the listing heading prints; the printed-layout test expects
        // "CANTINA BOA MESA" among the page header texts.
        CompanyName = QStringLiteral("CANTINA BOA MESA");
    }
    // Title inserts one pagarq row with its id drawn from the pagarq generator. An invalid QDate,
    // written {} in the table, is stored as SQL null, which is how a title lacks a due or
    // settlement date.
    void Title(const QString &dup, int codigo, const QString &nome, const QDate &emissao, const QDate &venc,
               const QDate &baixa, double valor, double juros) {
        db.exec("insert into pagarq (id, duplicata, codigo, nome, emissao, vencimento, baixa, valor, juros) "
                "values (gen_id(pagarq, 1), ?, ?, ?, ?, ?, ?, ?, ?)",
                {dup, codigo, nome, emissao.isValid() ? QVariant(emissao) : QVariant(),
                 venc.isValid() ? QVariant(venc) : QVariant(), baixa.isValid() ? QVariant(baixa) : QVariant(), valor,
                 juros});
    }
    // Titles runs a listing over the March window and renders each line as number@day, where the
    // day is the line's grouping date (dia), so each expected string checks both the selection and
    // the column grouped on. The output order is PayableListLines' order, so the cases check
    // ordering too.
    QStringList Titles(PayableListing listing, const QString &code, TitleState state) {
        // The fields are listing, first day, last day, supplier (empty here), then state.
        PayableSelection s{listing, kFrom, kTo, {}, state};
        // The settled listing takes no supplier code, so its cases pass "" and the supplier stays
        // empty; every other listing parses the code as the window's field would.
        if (listing != PayableListing::Settled)
            s.supplier = ReadSupplierChoice(code).supplier;
        QStringList out;
        for (const PayableListLine &l : PayableListLines(db.conn(), s))
            out << l.duplicata + u'@' + l.dia.toString("dd");
        return out;
    }
    TestDatabase db;
    support::SavedGlobals globals;
};

// Each listing's period column, supplier code and state option; the day a
// title is grouped by is that of the listing's column.
TEST_F(PayablesReportsTest, WhatEachListingSelects) {
    using L = PayableListing;
    using S = TitleState;
    struct Case {
        L listing;
        const char *code;
        S state;
        QStringList titles;
    } const cases[] = {
        {L::Settled, "", S::All, {"NF100-1@09", "B7@11"}},
        {L::ByDueDate, "0", S::OpenOnly, {"NF100-2@10", "Z0@12"}},
        {L::ByDueDate, "0", S::SettledOnly, {"NF100-1@10", "B7@12"}},
        {L::ByDueDate, "0", S::All, {"NF100-1@10", "NF100-2@10", "B7@12", "Z0@12"}},
        {L::BySupplier, "0", S::All, {"NF100-1@10", "NF100-2@10", "B7@12", "Z0@12"}},
        {L::BySupplier, "5", S::All, {"NF100-1@10", "NF100-2@10"}},
        {L::BySupplier, " 7 ", S::SettledOnly, {"B7@12"}},
        {L::BySupplier, "00", S::All, {"Z0@12"}},  // "00" is code 0, not every supplier
        {L::BySupplier, "99", S::All, {}},
        {L::Issued, "0", S::OpenOnly, {"NF100-1@01", "NF100-2@01", "B7@02", "Z0@02", "SEMVENC@03"}},
        {L::Issued, "5", S::All, {"NF100-1@01", "NF100-2@01", "SEMVENC@03"}},
    };
    // Traced cases: ByDueDate/OpenOnly keeps NF100-2 and Z0, which are open and due in March;
    // SEMVENC is open but has no due date. " 7 " is read as code 7, and "99" matches no title,
    // giving an empty list.
    for (const Case &c : cases) {
        // The trace names each case by its listing caption and raw code, so a failing row of the
        // table can be told apart.
        SCOPED_TRACE(std::string(ListingCaption(c.listing).toStdString()) + " code '" + c.code + "'");
        EXPECT_EQ(Titles(c.listing, c.code, c.state), c.titles);
    }

    // The code field: exactly "0" is every supplier; no number is refused.
    EXPECT_TRUE(ReadSupplierChoice("0").valid);
    // "0" is valid but yields no supplier, which means the selection is not filtered by supplier.
    EXPECT_EQ(ReadSupplierChoice("0").supplier, std::nullopt);
    // "00" yields the number 0, a filter on code 0, and so selects only Z0 in the table above.
    EXPECT_EQ(ReadSupplierChoice("00").supplier, std::optional<int>(0));
    // Empty and blank text, letters, text with trailing SQL and a number too large for an int are
    // all refused.
    for (const char *bad : {"", " ", "ABC", "1; drop table pagarq", "99999999999"})
        EXPECT_FALSE(ReadSupplierChoice(bad).valid) << bad;
}

// The settled listing as printed: headings, one group per settlement day
// with "TOTAL DO DIA", and "TOTAL GERAL"; dates a title lacks print "  /  /".
TEST_F(PayablesReportsTest, DayGroupsAndTotalsAsPrinted) {
    // NF200 is settled on the 9th, like NF100-1, so that day's group has two details. It has no
    // due date, which prints as "  /  /".
    Title("NF200", 9, "GAMA CARNES", Mar(4), {}, Mar(9), 1234.56, 0.44);
    // The settled listing with state All takes every title settled in March: NF100-1, NF200 and
    // B7.
    const std::vector<PayableListLine> lines =
        PayableListLines(db.conn(), {PayableListing::Settled, kFrom, kTo, {}, TitleState::All});
    // ListingPeriod(kFrom, kTo) yields the "01/03/26 A 31/03/26" heading text seen in the page
    // header.
    const report::Layout layout =
        PayableListingPages(PayableListing::Settled, CompanyName, ListingPeriod(kFrom, kTo)).layout(lines);
    ASSERT_EQ(layout.pageCount(), 1);
    QStringList bands;
    // Each band is reduced to its non-empty texts in placement order, so the comparison covers
    // both which bands are printed and their order.
    for (const report::PlacedBand &band : layout.pages[0].bands) {
        QStringList texts;
        for (const report::Placed &p : band.items)
            if (p.kind == report::Item::Kind::Text && !p.text.isEmpty())
                texts << p.text;
        if (band.kind == report::BandKind::PageHeader)
            texts.sort();  // placed by left edge: the order of equal lefts is not the point
        // The band kind is encoded as its integer before the texts, so a footer and a detail with
        // equal texts still differ.
        bands << QString::number(int(band.kind)) + u':' + texts.join(u'|');
    }
    using K = report::BandKind;
    // row builds the same kind:texts encoding for the expected list.
    const auto row = [](K kind, const char *texts) { return QString::number(int(kind)) + u':' + texts; };
    // The day totals are 100,50+1.234,56 = 1.335,06 and 0,00+0,44 = 0,44. The grand total is
    // 1.335,06+50,00 = 1.385,06, with interest 0,44+2,00 = 2,44. Amounts print with a comma for
    // decimals and a dot for thousands.
    EXPECT_EQ(bands, (QStringList{
                         row(K::PageHeader, "01/03/26 A 31/03/26|CANTINA BOA MESA|Contas a Pagar - Relatório de Baixa|"
                                            "EMPRESA|PERIODO"),
                         row(K::ColumnHeader, "TITULO|CODIGO|FORNECEDOR|EMISSÃO|VENCIMENTO|BAIXA|VALOR|JUROS|TIPO"),
                         row(K::GroupHeader, "DATA DA BAIXA|09/03/2026"),
                         row(K::Detail, "NF100-1|5|ACME ALIMENTOS|01/03/2026|10/03/2026|09/03/2026|100,50|0,00"),
                         row(K::Detail, "NF200|9|GAMA CARNES|04/03/2026|  /  /|09/03/2026|1.234,56|0,44"),
                         row(K::GroupFooter, "TOTAL DO DIA|1.335,06|0,44"),
                         row(K::GroupHeader, "DATA DA BAIXA|11/03/2026"),
                         row(K::Detail, "B7|7|BETA BEBIDAS|02/03/2026|12/03/2026|11/03/2026|50,00|2,00"),
                         row(K::GroupFooter, "TOTAL DO DIA|50,00|2,00"),
                         row(K::Summary, "TOTAL GERAL|1.385,06|2,44"),
                     }));

    // The other listings' headings; a period without titles prints the
    // headers and zero totals.
    struct Heading {
        PayableListing listing;
        // supplierCaption differs in case between listings, and contains() matches whole texts
        // case-sensitively, so each caption is checked exactly.
        const char *title, *group, *supplierCaption;
    } const headings[] = {
        {PayableListing::ByDueDate, "Contas a Pagar - Relatório de Titulos por Periodo", "DATA DO VENCIMENTO", "FORNECEDOR"},
        {PayableListing::BySupplier, "Contas a Pagar - Relatório por Fornecedor", "DATA DO VENCIMENTO", "Fornecedor"},
        {PayableListing::Issued, "Contas a Pagar - Relatório de Titulos Emitidos", "DATA DA EMISSÃO", "FORNECEDOR"},
    };
    for (const Heading &h : headings) {
        SCOPED_TRACE(h.title);
        // Supplier 7 is passed, so these layouts hold B7's lines; only the captions and the two
        // total labels are checked.
        const QStringList printed = PayableListingPages(h.listing, CompanyName, ListingPeriod(kFrom, kTo))
                                        .layout(PayableListLines(db.conn(), {h.listing, kFrom, kTo, 7, TitleState::All}))
                                        .texts();
        for (const char *t : {h.title, h.group, h.supplierCaption, "TOTAL DO DIA", "TOTAL GERAL"})
            EXPECT_TRUE(printed.contains(QString::fromUtf8(t))) << t;
        // An empty line list must still lay out the headings and the grand total.
        const QStringList empty = PayableListingPages(h.listing, CompanyName, ListingPeriod(kFrom, kTo))
                                      .layout(std::vector<PayableListLine>())
                                      .texts();
        EXPECT_TRUE(empty.contains(QString::fromUtf8(h.title)));
        EXPECT_TRUE(empty.contains("TOTAL GERAL"));
        // Exactly two "0,00" texts are printed: the grand total's value and its interest, with no
        // day group adding more.
        EXPECT_EQ(empty.count("0,00"), 2);
    }
}

// The windows: their inputs as they open, the report they preview, the
// settled window staying open for another print with the same totals, the
// due-date window closing, and a code that is no number refused with the
// window usable.
TEST_F(PayablesReportsTest, SelectionWindows) {
    // The by-supplier window as it opens. The code field starts at "0", meaning every supplier,
    // and the state group starts on its first option, open only.
    TFormRelPorCliX bySupplier;
    EXPECT_EQ(bySupplier.windowTitle(), "Listagem por Fornecedor");
    EXPECT_EQ(bySupplier.Title->text(), "Titulos por Fornecedor");
    EXPECT_EQ(bySupplier.Label3->text(), "Listagem Titulos por Fornecedor");
    EXPECT_EQ(bySupplier.Edit1->text(), "0");
    ASSERT_NE(bySupplier.SpeedButton1, nullptr);
    EXPECT_EQ(bySupplier.RadioGroup2->checkedId(), 0);
    EXPECT_EQ(bySupplier.RadioGroup2->button(0)->text(), "So em aberto");
    EXPECT_TRUE(bySupplier.RadioGroup1.item1->isChecked());
    EXPECT_EQ(bySupplier.RadioGroup1.item1->text(), "Video/Impressora");
    const QDate today = QDate::currentDate();
    // The period defaults to the first of the current month through today, taken from the system
    // date.
    EXPECT_EQ(bySupplier.DateTimePicker1->date(), QDate(today.year(), today.month(), 1));
    EXPECT_EQ(bySupplier.DateTimePicker2->date(), today);
    // The supplier search puts the chosen supplier's code in the field; a
    // code no supplier has leaves the field as it was.
    db.exec("insert into fornecedor (id, codigo, nome) values (1, 7, 'BETA BEBIDAS')");
    bySupplier.show();
    QString chosen;
    // The stubbed supplier picker opens no search window; it only sets the global SelectedCode the
    // window reads after the picker returns.
    pick::Pickers stubs;
    stubs.supplier = [&chosen](QWidget *) { SelectedCode = chosen; };
    // pick::Install returns the pickers it replaces. Restore keeps them and reinstalls them on
    // scope exit, even when an ASSERT leaves the test early.
    struct Restore {
        pick::Pickers installed;
        ~Restore() { pick::Install(installed); }
    } restore{pick::Install(stubs)};
    chosen = "8";
    bySupplier.SpeedButton1->click();
    // Code 8 has no fornecedor row, so the field keeps its "0".
    EXPECT_EQ(bySupplier.Edit1->text(), "0");
    chosen = "7";
    bySupplier.SpeedButton1->click();
    EXPECT_EQ(bySupplier.Edit1->text(), "7");
    // Leaving the field with text that is no number closes the window.
    ASSERT_TRUE(support::ShowActive(&bySupplier));
    support::Retype(bySupplier.Edit1, QStringLiteral("x"));
    QTest::keyClick(bySupplier.Edit1, Qt::Key_Tab);
    EXPECT_FALSE(bySupplier.isVisible());

    // The settled window has neither the code field nor the state group, as the null pointers
    // show.
    TFormRelBaixaX settled;
    EXPECT_EQ(settled.windowTitle(), "Listagem de Titulos  Baixados");
    EXPECT_EQ(settled.Edit1, nullptr);
    EXPECT_EQ(settled.RadioGroup2, nullptr);
    settled.DateTimePicker1->setDate(kFrom);
    settled.DateTimePicker2->setDate(kTo);
    settled.show();
    // Two passes: the window must stay open after a print and give the same totals the second
    // time.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        QStringList page;
        // WhenShown runs the handler when a preview opens. The handler copies the laid-out texts
        // and closes the preview so BitBtn2Click can return; handled records that the preview did
        // open.
        auto preview = support::WhenShown<report::TFormPreview>([&page](report::TFormPreview *p) {
            page = p->layout().texts();
            p->close();
        });
        EXPECT_TRUE(settled.BitBtn2Click());
        EXPECT_TRUE(preview->handled);
        EXPECT_TRUE(page.contains("01/03/26 A 31/03/26"));
        // The last two texts are the grand totals of the fixture's settled titles: value
        // 100,50+50,00 = 150,50 and interest 0,00+2,00 = 2,00.
        EXPECT_EQ(page.last(), "2,00");
        EXPECT_EQ(page[page.size() - 2], "150,50");
        EXPECT_TRUE(settled.isVisible());
    }

    TFormRelPeriodoX byDue;
    byDue.DateTimePicker1->setDate(kFrom);
    byDue.DateTimePicker2->setDate(kTo);
    byDue.show();
    // "abc" is not a number, so printing must be refused before any preview opens.
    byDue.Edit1->setText("abc");
    QString said;
    // The refusal appears in a TFormMensagem; the handler keeps its text and clicks BitBtn1 to
    // dismiss it.
    auto refused = support::WhenShown<TFormMensagem>([&said](TFormMensagem *m) {
        said = m->Message;
        m->BitBtn1->click();
    });
    // A refused print returns false and leaves the button enabled and the window shown, so the
    // code can be corrected.
    EXPECT_FALSE(byDue.BitBtn2Click());
    EXPECT_TRUE(refused->handled);
    EXPECT_TRUE(said.contains("Código do fornecedor inválido")) << said.toStdString();
    EXPECT_TRUE(byDue.BitBtn2->isEnabled());
    EXPECT_TRUE(byDue.isVisible());

    // "05" is accepted as code 5; after printing, the field shows "5".
    byDue.Edit1->setText("05");
    byDue.RadioGroup2->button(2)->click();  // "Todos"
    QStringList page;
    auto preview = support::WhenShown<report::TFormPreview>([&page](report::TFormPreview *p) {
        page = p->layout().texts();
        p->close();
    });
    EXPECT_TRUE(byDue.BitBtn2Click());
    EXPECT_TRUE(preview->handled);
    EXPECT_EQ(byDue.Edit1->text(), "5");
    EXPECT_TRUE(page.contains("NF100-1"));
    EXPECT_TRUE(page.contains("NF100-2"));
    // B7 belongs to supplier 7. SEMVENC is supplier 5's but has no due date, so a due-date listing
    // leaves it out.
    EXPECT_FALSE(page.contains("B7"));
    EXPECT_FALSE(page.contains("SEMVENC"));
    // The value total is NF100-1 + NF100-2 = 100,50+200,00 = 300,50; it is the second-to-last
    // text, before the interest total.
    EXPECT_EQ(page[page.size() - 2], "300,50");
    // Unlike the settled window, the due-date window closes after a print.
    EXPECT_FALSE(byDue.isVisible());
}

} // namespace
