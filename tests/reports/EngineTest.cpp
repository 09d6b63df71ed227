// The band engine: pages, carried-over headers, exact totals, paper sizes and
// the four savers, read back from the files they write.
#include "reportkit/engine/Report.h"

#include <QDir>
#include <condition_variable>
#include <mutex>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

const Company kCompany{QStringLiteral("Cantina Ção"), QStringLiteral("Rua das Flores, 10"),
                       QStringLiteral("Campinas"), QStringLiteral("SP"), QStringLiteral("12.345.678/0001-90")};

// An expenses-like report: grouped by cost centre, money totals per group and
// for the report, "Página N de M" at the foot of every page.
Definition Expenses(Paper paper = Paper::Letter) {
    Definition d;
    d.title = QStringLiteral("Controle de Despesas");
    d.paper = paper;
    d.columns = {{"DATA", ColumnType::Date},      {"CAIXA", ColumnType::Integer},
                 {"HISTORICO"},                    {"VALOR", ColumnType::Money, "#,##0.00"},
                 {"CCUSTO"},                       {"NOME"},
                 {"QTD", ColumnType::Quantity, "0.0"}};
    d.pageHeader = CompanyHeader(d.title, kCompany, QStringLiteral("Caixas de N. 1 a 9"), paper);
    d.columnHeader = {6,
                      {Text({0, 1, 20, 4}, "Data"), Text({22, 1, 15, 4}, "Caixa"), Text({40, 1, 80, 4}, "Histórico"),
                       Text({150, 1, 40, 4}, "VALOR", Align::Right)}};
    d.groups = {Group{"CCUSTO",
                    {6, {Text({0, 1, 30, 4}, "Centro de Custo"), Field({32, 1, 80, 4}, "NOME")}},
                    {7,
                     {HLine(0, 0.5, 190), Text({80, 2, 60, 4}, "TOTAL CENTRO DE CUSTO"),
                      GroupTotal({150, 2, 40, 4}, "VALOR")}}}};
    d.detail = {5,
                {Field({0, 0.5, 20, 4}, "DATA"), Field({22, 0.5, 15, 4}, "CAIXA"), Field({40, 0.5, 80, 4}, "HISTORICO"),
                 Field({150, 0.5, 40, 4}, "VALOR", Align::Right)}};
    d.summary = {8, {HLine(0, 0.5, 190), Text({80, 2, 60, 4}, "TOTAL GERAL"), ReportTotal({150, 2, 40, 4}, "VALOR")}};
    d.pageFooter = {6, {PageOfPages({150, 1, 40, 4})}};
    return d;
}

Row Expense(int n, const QString &ccusto, std::int64_t cents, double qty = 1) {
    return {QDate(2026, 3, 1 + n % 28), n, QStringLiteral("Despesa %1").arg(n), MoneyCell(Money::fromCents(cents)),
            ccusto, QStringLiteral("Centro ") + ccusto, qty};
}

// Rows of consecutive groups of the given sizes (centres "1", "2", ...).
Rows Groups(const QVector<int> &sizes, std::int64_t cents = 1000) {
    Rows rows;
    int n = 0;
    for (int g = 0; g < sizes.size(); ++g)
        for (int i = 0; i < sizes[g]; ++i)
            rows << Expense(++n, QString::number(g + 1), cents);
    return rows;
}

QStringList BandTexts(const PlacedBand &b) {
    QStringList t;
    for (const Placed &p : b.items)
        if (p.kind == Item::Kind::Text)
            t << p.text;
    return t;
}

QVector<const PlacedBand *> OfKind(const Layout &l, BandKind k) {
    QVector<const PlacedBand *> out;
    for (const Page &p : l.pages)
        for (const PlacedBand &b : p.bands)
            if (b.kind == k)
                out << &b;
    return out;
}

QString Output(const QString &program, const QStringList &args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// For first groups of 1 to 60 rows followed by two small groups, every page
// keeps the rules: headers on top, bands inside the margins without overlap,
// a group header never alone at a page's foot, the group header carried over
// with its own name when a group continues, every row placed exactly once.
TEST(EngineLayout, PageBreaksCarryHeadersAndNeverStrandAGroupHeader) {
    int carriedOver = 0, movedHeaders = 0;
    for (int first = 1; first <= 60; ++first) {
        SCOPED_TRACE(first);
        const Rows rows = Groups({first, 2, 3});
        const Definition d = Expenses();
        const Layout l = Paginate(d, rows);
        ASSERT_GE(l.pageCount(), 1);
        const double bottom = l.paperMm.height() - kMarginMm;
        int details = 0;
        QString currentGroup;
        for (int pi = 0; pi < l.pageCount(); ++pi) {
            const auto &bands = l.pages[pi].bands;
            ASSERT_GE(bands.size(), 3);
            EXPECT_EQ(bands[0].kind, BandKind::PageHeader);
            EXPECT_EQ(bands[0].topMm, kMarginMm);
            EXPECT_EQ(bands[1].kind, BandKind::ColumnHeader);
            EXPECT_EQ(bands.last().kind, BandKind::PageFooter);
            EXPECT_DOUBLE_EQ(bands.last().topMm + bands.last().heightMm, bottom);
            EXPECT_EQ(BandTexts(bands.last()),
                      QStringList{QStringLiteral("Página %1 de %2").arg(pi + 1).arg(l.pageCount())});
            for (int b = 1; b < bands.size(); ++b)
                EXPECT_LE(bands[b - 1].topMm + bands[b - 1].heightMm, bands[b].topMm + 1e-9);
            // The last body band before the footer is never a group header.
            EXPECT_NE(bands[bands.size() - 2].kind, BandKind::GroupHeader);
            const PlacedBand &firstBody = bands[2];
            if (pi > 0 && (firstBody.kind == BandKind::Detail || firstBody.kind == BandKind::GroupFooter)) {
                ADD_FAILURE() << "a continued group lost its header on page " << pi + 1;
            }
            for (const PlacedBand &b : bands) {
                if (b.kind == BandKind::GroupHeader) {
                    if (b.repeated) {
                        ++carriedOver;
                        EXPECT_EQ(BandTexts(b)[1], QStringLiteral("Centro ") + currentGroup);
                    }
                    currentGroup = BandTexts(b)[1].mid(7);
                    // Opening a page although it fitted alone on the one before:
                    // moved to keep it with its first row.
                    if (!b.repeated && &b == &bands[2] && pi > 0) {
                        const auto &prev = l.pages[pi - 1].bands;
                        const PlacedBand &lastBody = prev[prev.size() - 2];
                        if (lastBody.topMm + lastBody.heightMm + b.heightMm <= bottom - 6 + 1e-9)
                            ++movedHeaders;
                    }
                }
                if (b.kind == BandKind::Detail) {
                    ++details;
                    // The row's own centre under the header on the page.
                    EXPECT_EQ(rows[details - 1][4].toString(), currentGroup);
                }
            }
        }
        EXPECT_EQ(details, rows.size());
        EXPECT_EQ(OfKind(l, BandKind::Summary).size(), 1);
    }
    // The sizes above make both situations happen.
    EXPECT_GT(carriedOver, 0);
    EXPECT_GT(movedHeaders, 0);
}

// A year of ten-centavo rows sums to the centavo in every group and in the
// report, money and quantities alike, whether the cells hold Money or the
// double a FLOAT column gives.
TEST(EngineLayout, TotalsAreExactInCentavos) {
    Definition d = Expenses();
    d.summary.items << Computed({0, 2, 60, 4},
                                [](const Scope &s) {
                                    return QString::number(s.reportMoney("VALOR").cents()) + "|" +
                                           QString::number(s.reportQuantity("QTD"), 'f', 3);
                                },
                                Align::Left);
    Rows rows;
    for (int i = 0; i < 36500; ++i) {
        Row r = Expense(i, i < 18250 ? "1" : "2", 10, 0.1);
        if (i % 2)
            r[3] = 0.1;   // a FLOAT column's double
        rows << r;
    }
    const Layout l = Paginate(d, rows);
    const auto footers = OfKind(l, BandKind::GroupFooter);
    ASSERT_EQ(footers.size(), 2);
    for (const PlacedBand *f : footers)
        EXPECT_EQ(BandTexts(*f).last(), QStringLiteral("1.825,00"));
    const QStringList summary = BandTexts(*OfKind(l, BandKind::Summary)[0]);
    EXPECT_TRUE(summary.contains(QStringLiteral("3.650,00")));
    EXPECT_TRUE(summary.contains(QStringLiteral("365000|3650.000")));
}

// Without rows the report still has its page header, column header, a zero
// total and its footer on one page, and no group or detail band.
TEST(EngineLayout, EmptyReportPrintsHeadersAndZeroTotals) {
    const Layout l = Paginate(Expenses(), {});
    ASSERT_EQ(l.pageCount(), 1);
    QVector<BandKind> kinds;
    for (const PlacedBand &b : l.pages[0].bands)
        kinds << b.kind;
    EXPECT_EQ(kinds, (QVector<BandKind>{BandKind::PageHeader, BandKind::ColumnHeader, BandKind::Summary,
                                        BandKind::PageFooter}));
    const QStringList texts = l.texts();
    for (const char *t : {"Controle de Despesas", "EMPRESA", "ENDEREÇO", "CIDADE", "ESTADO", "CNPJ", "Cantina Ção",
                          "Rua das Flores, 10", "Campinas", "SP", "12.345.678/0001-90", "Caixas de N. 1 a 9",
                          "Relatório emitido em :", "Pagina 1", "Histórico", "TOTAL GERAL", "0,00", "Página 1 de 1"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
}

// Letter and A4 give their own paper, footer place and rows per page.
TEST(EngineLayout, LetterAndA4PaperSizes) {
    struct Case {
        Paper paper;
        QSizeF mm;
        QSize image;   // at 4 dots per millimetre
    };
    const Case cases[] = {{Paper::Letter, {215.9, 279.4}, {864, 1118}}, {Paper::A4, {210, 297}, {840, 1188}}};
    QVector<int> perPage;
    for (const Case &c : cases) {
        const Layout l = Paginate(Expenses(c.paper), Groups({200}));
        EXPECT_EQ(l.paperMm, c.mm);
        EXPECT_EQ(RenderPage(l, 0, 4).size(), c.image);
        const PlacedBand &footer = l.pages[0].bands.last();
        EXPECT_DOUBLE_EQ(footer.topMm, c.mm.height() - kMarginMm - 6);
        int details = 0;
        for (const PlacedBand &b : l.pages[0].bands)
            details += b.kind == BandKind::Detail;
        // Body: paper less margins, page header 34, column header 6, group header 6, footer 6.
        EXPECT_EQ(details, int((c.mm.height() - 20 - 34 - 6 - 6 - 6) / 5));
        perPage << details;
    }
    EXPECT_GT(perPage[1], perPage[0]);
}

// A listing declared as columns: captions over fields at the same places,
// side by side 2 mm apart from the left margin.
TEST(EngineLayout, TableColumnsMakeHeaderAndDetail) {
    Definition d;
    d.title = QStringLiteral("Listagem");
    d.columns = {{"CODIGO", ColumnType::Integer}, {"NOME"}, {"VALOR", ColumnType::Money, "#,##0.00"}};
    AddTable(d, {{"Código", "CODIGO", 20}, {"Nome", "NOME", 100}, {"Valor", "VALOR", 30, Align::Right}});
    const Layout l = Paginate(d, {{7, QStringLiteral("ÁGUA"), MoneyCell(Money::fromCents(250))}});
    const PlacedBand &header = *OfKind(l, BandKind::ColumnHeader)[0];
    const PlacedBand &row = *OfKind(l, BandKind::Detail)[0];
    EXPECT_EQ(BandTexts(header), (QStringList{"Código", "Nome", "Valor"}));
    EXPECT_EQ(BandTexts(row), (QStringList{"7", "ÁGUA", "2,50"}));
    QVector<const Placed *> captions;
    for (const Placed &p : header.items)
        if (p.kind == Item::Kind::Text)
            captions << &p;
    const double lefts[] = {10, 32, 134};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(captions[i]->rect.left(), lefts[i]);
        EXPECT_EQ(captions[i]->rect.width(), row.items[i].rect.width());
        EXPECT_DOUBLE_EQ(row.items[i].rect.left(), lefts[i]);
        EXPECT_TRUE(captions[i]->font.bold);
    }
    EXPECT_EQ(row.items[2].align, Align::Right);
    EXPECT_DOUBLE_EQ(row.topMm, header.topMm + header.heightMm);
}

TEST(EngineLayout, MasksUseBrazilianSeparators) {
    struct Case {
        const char *mask;
        double value;
        const char *text;
    };
    const Case cases[] = {{"#,##0.00", 1234.56, "1.234,56"}, {"##,##0.00", 1234567.5, "1.234.567,50"},
                          {"0.00", 1234.5, "1234,50"},       {"0.0", 2.25, "2,3"},
                          {"##,##0.0", 12345.67, "12.345,7"}, {"#,##0.00", 0, "0,00"},
                          {"#,##0.00", -5.5, "-5,50"},       {"0.0", -0.04, "0,0"},
                          {"##,##0.0", 999999.95, "1.000.000,0"}, {"#0.0", 0.05, "0,1"}};
    // The same text from a double and from centavos.
    for (const Case &c : cases) {
        EXPECT_EQ(FormatNumber(c.mask, c.value), QString::fromUtf8(c.text)) << c.mask << " " << c.value;
        EXPECT_EQ(FormatMoney(c.mask, Money::fromDouble(c.value)), QString::fromUtf8(c.text)) << c.mask << " " << c.value;
    }
    EXPECT_EQ(FormatMoney("#,##0.00", Money::fromCents(123456789)), QStringLiteral("1.234.567,89"));
}

// The worker lays out the same pages as a direct pass and reports rising
// progress up to 100; the first page is there to paint before the end.
TEST(EngineLayout, BuildInWorkerMatchesDirectPass) {
    const Definition d = Expenses();
    const Rows rows = Groups({400, 300, 500});
    Build build(d, rows);
    std::vector<int> seen;
    std::mutex m;
    build.onProgress([&](int pct, int) {
        std::lock_guard lock(m);
        seen.push_back(pct);
    });
    build.start();
    const Layout built = build.wait();
    const Layout direct = Paginate(d, rows);
    ASSERT_EQ(built.pageCount(), direct.pageCount());
    EXPECT_TRUE(build.done());
    EXPECT_EQ(build.pagesReady(), direct.pageCount());
    // Every text but the printing time.
    const auto texts = [](const Page &page) {
        QStringList t;
        for (const PlacedBand &b : page.bands)
            for (const Placed &p : b.items)
                if (p.kind == Item::Kind::Text && p.source != Source::PrintedAt)
                    t << p.text;
        return t;
    };
    for (int i = 0; i < direct.pageCount(); ++i)
        ASSERT_EQ(texts(built.pages[i]), texts(direct.pages[i])) << "page " << i + 1;
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 100);
}

// The first page can be painted while the worker is still laying out the
// rest: the worker is held at its first finished page while the page is read.
TEST(EngineLayout, FirstPageIsReadyBeforeTheBuildEnds) {
    Build build(Expenses(), Groups({2000}));
    std::mutex m;
    std::condition_variable cv;
    bool firstPage = false, released = false;
    build.onProgress([&](int, int pages) {
        if (pages < 1)
            return;
        std::unique_lock lock(m);
        if (firstPage)
            return;
        firstPage = true;
        cv.notify_all();
        cv.wait(lock, [&] { return released; });
    });
    build.start();
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return firstPage; });
    }
    EXPECT_FALSE(build.done());
    const Layout early = build.snapshot();
    ASSERT_GE(early.pageCount(), 1);
    EXPECT_TRUE(early.pages[0].texts().contains(QStringLiteral("Despesa 1")));
    EXPECT_FALSE(RenderPage(early, 0, 2).isNull());
    {
        std::lock_guard lock(m);
        released = true;
    }
    cv.notify_all();
    EXPECT_GT(build.wait().pageCount(), early.pageCount());
}

// ---- savers -------------------------------------------------------------------

class EngineSave : public ::testing::Test {
protected:
    EngineSave() {
        Rows rows = {Expense(1, "1", 123456), Expense(2, "1", 10), Expense(3, "2", 99)};
        rows[1][2] = QStringLiteral("Gás & Ação {x}");
        layout = Paginate(Expenses(), rows);
    }
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
    Layout layout;
};

TEST_F(EngineSave, PdfHoldsTheReportTexts) {
    ASSERT_EQ(Save(layout, Format::Pdf, path("r.pdf")), QString());
    const QString text = Output("pdftotext", {"-layout", path("r.pdf"), "-"});
    for (const char *t : {"Controle de Despesas", "Cantina Ção", "ENDEREÇO", "Despesa 1", "Gás & Ação {x}",
                          "1.234,56", "TOTAL CENTRO DE CUSTO", "1.234,66", "TOTAL GERAL", "1.235,65", "Página 1 de 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
    EXPECT_TRUE(Output("pdfinfo", {path("r.pdf")}).contains("216 x 279 mm") ||
                Output("pdfinfo", {path("r.pdf")}).contains("612 x 792 pts"));
}

TEST_F(EngineSave, XlsxHoldsTheRowsAsCells) {
    ASSERT_EQ(Save(layout, Format::Xlsx, path("r.xlsx")), QString());
    const QString strings = Output("unzip", {"-p", path("r.xlsx"), "xl/sharedStrings.xml"});
    const QString sheet = Output("unzip", {"-p", path("r.xlsx"), "xl/worksheets/sheet1.xml"});
    for (const char *t : {"Controle de Despesas", "Despesa 1", "Gás &amp; Ação {x}", "Despesa 3", "Centro 2",
                          "TOTAL GERAL", "Histórico"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(t))) << t;
    // Money as numbers: the rows, the group totals and the grand total.
    for (const char *v : {"<v>1234.56</v>", "<v>0.1</v>", "<v>0.99</v>", "<v>1234.66</v>", "<v>1235.65</v>"})
        EXPECT_TRUE(sheet.contains(QLatin1String(v))) << v;
    // Repeated headers and the page footer stay out of the sheet.
    EXPECT_FALSE(strings.contains("Página"));
}

TEST_F(EngineSave, TextAndRtfHoldTheLinesInPageOrder) {
    ASSERT_EQ(Save(layout, Format::Text, path("r.txt")), QString());
    QFile t(path("r.txt"));
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(t.readAll());   // windows-1252 within Latin-1 here
    const QStringList lines = text.split("\r\n");
    const auto lineOf = [&](const QString &s) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(s))
                return i;
        return -1;
    };
    ASSERT_GE(lineOf("Despesa 1"), 0);
    EXPECT_LT(lineOf("Controle de Despesas"), lineOf("Despesa 1"));
    EXPECT_LT(lineOf("Despesa 1"), lineOf("Despesa 3"));
    EXPECT_LT(lineOf("Despesa 3"), lineOf("TOTAL GERAL"));
    // A detail line holds its cells in order, the amount to the right.
    const QString row = lines[lineOf("Despesa 1")];
    EXPECT_TRUE(row.startsWith("02/03/26")) << row.toStdString();
    EXPECT_TRUE(row.trimmed().endsWith("1.234,56")) << row.toStdString();
    EXPECT_GT(row.indexOf("1.234,56"), row.indexOf("Despesa 1"));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Gás & Ação {x}")));

    ASSERT_EQ(Save(layout, Format::Rtf, path("r.rtf")), QString());
    QFile r(path("r.rtf"));
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    const QByteArray rtf = r.readAll();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    EXPECT_TRUE(rtf.contains("G\\'e1s & A\\'e7\\'e3o \\{x\\}"));
    EXPECT_TRUE(rtf.contains("1.234,56"));
    EXPECT_TRUE(rtf.trimmed().endsWith("}"));
}

// A folder that does not exist: each saver answers with the Portuguese
// message and writes nothing.
TEST_F(EngineSave, UnwritablePlaceGivesAMessage) {
    for (Format f : {Format::Pdf, Format::Text, Format::Rtf, Format::Xlsx}) {
        const QString target = path("nao-existe/r.") + FormatSuffix(f);
        const QString error = Save(layout, f, target);
        EXPECT_TRUE(error.startsWith(QString::fromUtf8("Não foi possível salvar o arquivo"))) << error.toStdString();
        EXPECT_FALSE(QFile::exists(target));
    }
}

// A 1200-dpi printer and a 300-dpi PDF put every text at the same place on
// the paper, the place its millimetres give.
TEST_F(EngineSave, PrinterResolutionDoesNotMoveTheTexts) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(1200);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path("printer.pdf"));
    QString error;
    ASSERT_TRUE(PrintLayout(layout, printer, &error)) << error.toStdString();
    ASSERT_EQ(Save(layout, Format::Pdf, path("writer.pdf")), QString());
    // The right edge of the first row's amount, in points, from pdftotext's word boxes.
    const auto rightOf = [&](const char *file, const QString &word) {
        const QString html = Output("pdftotext", {"-bbox", path(file), "-"});
        const QRegularExpression box(QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                                                    "yMax=\"([0-9.]+)\">") +
                                     QRegularExpression::escape(word) + "<");
        const QRegularExpressionMatch m = box.match(html);
        EXPECT_TRUE(m.hasMatch()) << file;
        return QPointF(m.captured(3).toDouble(), m.captured(2).toDouble());
    };
    const QPointF atPrinter = rightOf("printer.pdf", "1.234,56"), atWriter = rightOf("writer.pdf", "1.234,56");
    EXPECT_NEAR(atPrinter.x(), atWriter.x(), 1.0);
    EXPECT_NEAR(atPrinter.y(), atWriter.y(), 1.0);
    // Right-aligned in a box ending 10 + 190 mm from the paper's left edge.
    EXPECT_NEAR(atPrinter.x(), 200 / 25.4 * 72, 2.0);
}
