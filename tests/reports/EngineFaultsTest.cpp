// What a report must survive and keep: a failing build, the print range and
// copies, a footer kept with its rows, a preview that answers while a long
// report builds, save and print beside the window, a spreadsheet with totals
// under their columns and typed cells, texts that stay inside their boxes,
// the body width of each paper.
#include "ReportFixture.h"
#include "reportkit/ReportFrame.h"
#include "reportkit/engine/Columns.h"
#include "reportkit/engine/TFormPreview.h"

#include "support/ModalDriver.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace report;

namespace {

struct SaleRow {
    QDate data;
    QString nome;
    double quant = 0;
    Money valor;
    QString grupo;
    QString produto;
};

Columns<SaleRow> SaleColumns() {
    Columns<SaleRow> c;
    c.add("DATA", "Data", 22, &SaleRow::data, "dd/MM/yyyy").align(Align::Left);
    c.add("NOME", "Nome", 80, &SaleRow::nome);
    c.add("QUANT", "Quant.", 25, &SaleRow::quant, "0.0").at(110);
    c.add("VALOR", "Valor", 40, &SaleRow::valor, "#,##0.00").at(150);
    c.data("GRUPO", &SaleRow::grupo);
    c.data("PRODUTO", &SaleRow::produto);
    return c;
}

// One group level on GRUPO with its total, a grand total, "Página N de M".
Form<SaleRow> SalesForm(Paper paper = Paper::Letter) {
    Form<SaleRow> f;
    f.columns = SaleColumns();
    Definition &d = f.definition;
    d.title = QStringLiteral("Vendas por Grupo");
    d.paper = paper;
    d.pageHeader = CompanyHeader(d, {QStringLiteral("Cantina"), {}, {}, {}, {}}, QStringLiteral("Período"));
    f.columns.apply(d);
    d.groups = {Group{"GRUPO", {6, {Text({0, 1, 30, 4}, "Grupo"), Field({32, 1, 80, 4}, "GRUPO")}},
                      f.columns.totals(Total::Group, "TOTAL DO GRUPO", {"QUANT", "VALOR"})}};
    d.summary = f.columns.totals(Total::Report, "TOTAL GERAL", {"QUANT", "VALOR"});
    d.pageFooter = {6, {PageOfPages({150, 1, 40, 4})}};
    return f;
}

std::vector<SaleRow> Sales(const QVector<int> &groupSizes, std::int64_t cents = 150) {
    std::vector<SaleRow> out;
    int n = 0;
    for (int g = 0; g < groupSizes.size(); ++g)
        for (int i = 0; i < groupSizes[g]; ++i, ++n)
            out.push_back({QDate(2026, 3, 1).addDays(n % 30), QStringLiteral("Venda %1").arg(n + 1), 1.5,
                           Money::fromCents(cents), QStringLiteral("G%1").arg(g + 1),
                           QStringLiteral("P%1").arg(n / 3)});
    return out;
}

QStringList Texts(const PlacedBand &b) {
    QStringList t;
    for (const Placed &p : b.items)
        if (p.kind == Item::Kind::Text)
            t << p.text;
    return t;
}

QString Output(const QString &program, const QStringList &args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput());
}

std::unique_ptr<TFormPreview> OpenPreview(Definition d, Rows rows) {
    auto f = std::make_unique<TFormPreview>(std::move(d), std::move(rows));
    f->resize(1000, 700);
    support::ShowActive(f.get());
    return f;
}

} // namespace

// ---- a failing build --------------------------------------------------------------

// A computed item that throws and a total beyond the largest amount both end
// the build with the failure in hand; the program goes on.
TEST(EngineFaults, BuildFailuresEndTheBuildNotTheProgram) {
    struct Case {
        const char *name;
        std::function<void(Form<SaleRow> &, std::vector<SaleRow> &)> spoil;
        const char *message;
    };
    const Case cases[] = {
        {"computed item throws",
         [](Form<SaleRow> &f, std::vector<SaleRow> &) {
             f.definition.summary.items << Computed({0, 2, 40, 4}, [](const Scope &) -> QString {
                 throw std::runtime_error("campo calculado falhou");
             });
         },
         "campo calculado falhou"},
        {"total out of range",
         [](Form<SaleRow> &, std::vector<SaleRow> &rows) {
             rows[0].valor = Money::fromCents(Money::kMaxCents);
             rows[1].valor = Money::fromCents(Money::kMaxCents);
         },
         "Valor fora do limite"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Form<SaleRow> f = SalesForm();
        std::vector<SaleRow> rows = Sales({3, 2});
        c.spoil(f, rows);
        Build build(f.definition, f.rows(rows));
        build.wait();
        EXPECT_TRUE(build.done());
        EXPECT_TRUE(build.error().contains(QString::fromUtf8(c.message))) << build.error().toStdString();
    }
}

namespace {

// A selection window whose report fails as `spoil` says.
class FailingFrame : public reports::ReportFrame {
public:
    std::function<void(Form<SaleRow> &, std::vector<SaleRow> &)> spoil;
    bool throwInRead = false;
    FailingFrame()
        : ReportFrame(nullptr, "FormFalha", QStringLiteral("Relatório de teste"), QStringLiteral("Relatório Vendas"),
                      QSize(480, 260)) {}
    void Build() override {
        reports::ReportJob<SaleRow> job;
        job.read = [this](fb::Attachment &, const reports::ProgressFn &) {
            std::vector<SaleRow> rows = Sales({4});
            if (throwInRead)
                rows[0].valor = Money::fromDouble(1e13);   // MoneyOverflow
            return rows;
        };
        job.pages = [this](const Company &) {
            Form<SaleRow> f = SalesForm();
            std::vector<SaleRow> unused = Sales({1, 1});
            if (spoil)
                spoil(f, unused);
            return f;
        };
        Run(job);
    }
};

} // namespace

// Through the selection window: the failure is a message naming the report,
// the preview (when it opened) closes, and the window stays usable.
class EngineFrameFaults : public reporttest::ReportTest {};

TEST_F(EngineFrameFaults, FailingReportGivesAMessageAndALiveWindow) {
    for (bool inRead : {false, true}) {
        SCOPED_TRACE(inRead ? "overflow while reading" : "computed item throws while laying out");
        FailingFrame frame;
        frame.throwInRead = inRead;
        frame.spoil = [](Form<SaleRow> &f, std::vector<SaleRow> &) {
            f.definition.detail.items << Computed({0, 0, 10, 4}, [](const Scope &) -> QString {
                throw std::logic_error("falha no campo");
            });
        };
        ASSERT_TRUE(support::ShowActive(&frame));
        support::MessageRecorder messages;
        frame.BitBtn2Click();
        ASSERT_EQ(messages.texts().size(), 1) << messages.texts().join("\n").toStdString();
        // Named by the window (a failure while reading) or by the report's
        // title (a failure while laying it out).
        EXPECT_TRUE(messages.texts()[0].startsWith(
            QString::fromUtf8(inRead ? "Não foi possível gerar o relatório \"Relatório Vendas\""
                                     : "Não foi possível gerar o relatório \"Vendas por Grupo\"")))
            << messages.texts()[0].toStdString();
        EXPECT_TRUE(messages.texts()[0].contains(inRead ? QString::fromUtf8("Valor fora do limite")
                                                        : QStringLiteral("falha no campo")));
        EXPECT_TRUE(frame.isVisible());
        EXPECT_TRUE(frame.BitBtn2->isEnabled());
        EXPECT_FALSE(frame.aguarde->isVisible());
        for (QWidget *w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<TFormPreview *>(w) && w->isVisible());
    }
}

// ---- pages kept together ------------------------------------------------------------

// A group of 41 rows fills a Letter page to its last line: its footer goes to
// the next page with the last row, and so for every group size around it.
TEST(EngineFaults, GroupFooterNeverOpensAPageAlone) {
    for (int size = 1; size <= 90; ++size) {
        SCOPED_TRACE(size);
        const Form<SaleRow> f = SalesForm();
        const std::vector<SaleRow> rows = Sales({size, 2});
        const Layout l = f.layout(rows);
        int details = 0;
        for (const Page &page : l.pages) {
            for (int b = 0; b < page.bands.size(); ++b) {
                const PlacedBand &band = page.bands[b];
                details += band.kind == BandKind::Detail;
                if (band.kind == BandKind::GroupFooter || band.kind == BandKind::Summary) {
                    ASSERT_GT(b, 0);
                    const BandKind before = page.bands[b - 1].kind;
                    EXPECT_TRUE(before == BandKind::Detail || before == BandKind::GroupFooter)
                        << "band " << b << " follows kind " << int(before);
                }
                if (b > 0) {
                    EXPECT_LE(page.bands[b - 1].topMm + page.bands[b - 1].heightMm, band.topMm + 1e-9);
                }
            }
            EXPECT_LE(page.bands.last().topMm + page.bands.last().heightMm, l.paperMm.height() - kMarginMm + 1e-9);
        }
        EXPECT_EQ(details, int(rows.size()));
        if (size == 41) {
            // The case that showed it: the footer's page holds the group's last row.
            ASSERT_EQ(l.pageCount(), 2);
            const Page &second = l.pages[1];
            EXPECT_EQ(second.bands[2].kind, BandKind::GroupHeader);
            EXPECT_TRUE(second.bands[2].repeated);
            EXPECT_EQ(Texts(second.bands[3]).at(1), QStringLiteral("Venda 41"));
            EXPECT_EQ(second.bands[4].kind, BandKind::GroupFooter);
            EXPECT_TRUE(Texts(second.bands[4]).contains(QStringLiteral("61,50")));
        }
    }
}

// Two levels (group, then product inside it): each footer sums its own rows
// and counts them, the outer footer after the inner one, the grand total
// once; the open headers repeat on a new page.
TEST(EngineFaults, TwoLevelTotalsAndCounts) {
    Form<SaleRow> f = SalesForm();
    Definition &d = f.definition;
    Band inner = f.columns.totals(Total::Group, "TOTAL DO PRODUTO", {"VALOR"}, 6);
    inner.items << GroupCount(f.columns.box("NOME", 2, 4), Align::Right);
    Band outer = d.groups[0].footer;
    outer.items << GroupCount(f.columns.box("NOME", 2, 4), Align::Right);
    d.groups[0].footer = outer;
    d.groups << Group{"PRODUTO", {5, {Field({4, 0.5, 60, 4}, "PRODUTO")}}, inner};
    d.summary.items << ReportCount(f.columns.box("NOME", 2, 4), Align::Right);
    // G1: products P0 (3 rows), P1 (2 rows); G2: P1 (1 row, same name, a new
    // group outside), P2 (3 rows), P3 (1 row).
    std::vector<SaleRow> rows = Sales({5, 5}, 100);
    const Layout l = f.layout(rows);
    QStringList seen;
    for (const Page &page : l.pages)
        for (const PlacedBand &b : page.bands)
            if (b.kind == BandKind::GroupFooter || b.kind == BandKind::Summary)
                seen << (b.kind == BandKind::Summary ? QStringLiteral("S") : QStringLiteral("F%1").arg(b.level)) +
                            " " + Texts(b).join(u'|');
    // The counts stand under the name column, left of the labels.
    EXPECT_EQ(seen, QStringList({"F1 3|TOTAL DO PRODUTO|3,00", "F1 2|TOTAL DO PRODUTO|2,00",
                                 "F0 5|TOTAL DO GRUPO|7,5|5,00", "F1 1|TOTAL DO PRODUTO|1,00",
                                 "F1 3|TOTAL DO PRODUTO|3,00", "F1 1|TOTAL DO PRODUTO|1,00",
                                 "F0 5|TOTAL DO GRUPO|7,5|5,00", "S 10|TOTAL GERAL|15,0|10,00"}));

    // Across pages: a long product carries both headers over.
    const Layout longer = f.layout(Sales({300}));
    ASSERT_GT(longer.pageCount(), 1);
    const Page &second = longer.pages[1];
    EXPECT_EQ(second.bands[2].kind, BandKind::GroupHeader);
    EXPECT_EQ(second.bands[2].level, 0);
    EXPECT_EQ(second.bands[3].kind, BandKind::GroupHeader);
    EXPECT_EQ(second.bands[3].level, 1);
    EXPECT_TRUE(second.bands[3].repeated);
}

// ---- the preview answers all along ---------------------------------------------------

namespace {

// Rows that hold the build when it asks for row `holdAt`, until the test
// opens them: the build then waits with its first pages laid out, whatever
// the machine's speed. A read on the window's thread is noted and never
// held, and a window that waits for the held build itself gets it back after
// a generous minute: a build run there, or waited for, fails the test
// instead of hanging it.
class HeldRows : public RowSource {
public:
    HeldRows(Rows rows, qsizetype holdAt) : rows_(SourceOf(std::move(rows))), holdAt_(holdAt) {}
    qsizetype size() const override { return rows_->size(); }
    QVariant cell(qsizetype row, int column) const override {
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
            readOnWindowThread_ = true;
        } else if (row >= holdAt_) {
            std::unique_lock lock(mutex_);
            reached_ = true;
            if (!opened_.wait_for(lock, std::chrono::minutes(1), [this] { return open_; }))
                open_ = true;   // given up: never held again
        }
        return rows_->cell(row, column);
    }
    bool reached() const {
        std::lock_guard lock(mutex_);
        return reached_;
    }
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    bool readOnWindowThread() const { return readOnWindowThread_; }

private:
    std::shared_ptr<const RowSource> rows_;
    qsizetype holdAt_;
    mutable std::mutex mutex_;
    mutable std::condition_variable opened_;
    mutable bool reached_ = false;
    mutable bool open_ = false;
    mutable std::atomic_bool readOnWindowThread_{false};
};

// Runs the window's events until `done` (a timer wakes the loop to look
// again); a broken engine that never gets there fails after a generous
// minute instead of hanging the test program.
bool RunEventsUntil(const std::function<bool()> &done) {
    const QDeadlineTimer giveUp(60000);
    QTimer wake;
    wake.start(10);
    while (!done()) {
        if (giveUp.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace

// The build runs beside the window: held after its first pages, the window
// shows page 1 with "de ...", pages on to the pages laid out and stays
// usable; once the build goes on and ends, the count is final on the label
// and on the painted footer. The rows are never read on the window's thread.
TEST(EngineFaults, PreviewNeverBlocksWhileALongReportBuilds) {
    const Form<SaleRow> f = SalesForm();
    QVector<int> sizes(40, 50);
    auto rows = std::make_shared<HeldRows>(f.rows(Sales(sizes)), 200);
    auto form = std::make_unique<TFormPreview>(f.definition, rows);
    struct OpenAtExit {
        HeldRows &rows;
        ~OpenAtExit() { rows.open(); }
    } openAtExit{*rows};
    form->resize(1000, 700);
    form->show();

    // Held at row 200, the build has laid out several pages: the window
    // offers the next one.
    ASSERT_TRUE(RunEventsUntil(
        [&] { return form->complete() || (rows->reached() && form->BtnProxima->isEnabled()); }))
        << form->LabelPagina->text().toStdString();
    ASSERT_FALSE(form->complete()) << "the build ended without waiting for its rows";
    EXPECT_EQ(form->LabelPagina->text(), QStringLiteral("Página 1 de ..."));
    EXPECT_FALSE(form->BtnImprimir->isEnabled());
    // The pages laid out so far are there to page through while the build waits.
    form->BtnProxima->click();
    EXPECT_EQ(form->LabelPagina->text(), QStringLiteral("Página 2 de ..."));
    form->BtnPrimeira->click();
    EXPECT_EQ(form->LabelPagina->text(), QStringLiteral("Página 1 de ..."));
    EXPECT_FALSE(form->complete());

    rows->open();
    ASSERT_TRUE(RunEventsUntil([&] { return form->complete(); }));
    EXPECT_FALSE(rows->readOnWindowThread());
    const int pages = form->layout().pageCount();
    EXPECT_GT(pages, 40);
    EXPECT_EQ(form->LabelPagina->text(), QStringLiteral("Página 1 de %1").arg(pages));
    EXPECT_TRUE(form->BtnImprimir->isEnabled());
    // The painted footer reads the final count too.
    EXPECT_EQ(Texts(form->layout().pages[0].bands.last()), QStringList{QStringLiteral("Página 1 de %1").arg(pages)});
}

// ---- print and save --------------------------------------------------------------------

// The print dialog offers the report's pages; the range and copies it leaves
// on the printer are what is printed.
TEST(EngineFaults, PrintHonoursPageRangeAndCopies) {
    QTemporaryDir dir;
    const Form<SaleRow> f = SalesForm();
    auto form = OpenPreview(f.definition, f.rows(Sales({200})));
    const int pages = form->layout().pageCount();
    ASSERT_GE(pages, 4);

    int minPage = 0, maxPage = 0;
    bool rangeOffered = false;
    auto dialog = support::WhenShown<QPrintDialog>([&](QPrintDialog *d) {
        minPage = d->minPage();
        maxPage = d->maxPage();
        rangeOffered = d->testOption(QAbstractPrintDialog::PrintPageRange);
        d->reject();
    });
    form->BtnImprimir->click();
    EXPECT_TRUE(dialog->handled);
    EXPECT_EQ(minPage, 1);
    EXPECT_EQ(maxPage, pages);
    EXPECT_TRUE(rangeOffered);

    struct Case {
        int from, to, copies;
        bool collate;
        QStringList firstLines;   // the page numbers printed, in order
    };
    const Case cases[] = {{2, 3, 1, true, {"2", "3"}},
                          {2, 3, 2, true, {"2", "3", "2", "3"}},
                          {3, 4, 2, false, {"3", "3", "4", "4"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.firstLines.join(',').toStdString());
        const QString path = dir.filePath(QStringLiteral("p%1%2%3.pdf").arg(c.from).arg(c.to).arg(c.copies));
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        printer->setPrintRange(QPrinter::PageRange);
        printer->setFromTo(c.from, c.to);
        printer->setCopyCount(c.copies);
        printer->setCollateCopies(c.collate);
        form->printOn(std::move(printer));
        EXPECT_FALSE(form->BtnImprimir->isEnabled());
        EXPECT_FALSE(form->BtnSalvar->isEnabled());
        form->waitForJob();
        EXPECT_TRUE(form->BtnImprimir->isEnabled());
        const QString text = Output("pdftotext", {"-layout", path, "-"});
        QStringList numbers;
        const QRegularExpression re(QStringLiteral("Página (\\d+) de %1").arg(pages));
        for (auto it = re.globalMatch(text); it.hasNext();)
            numbers << it.next().captured(1);
        EXPECT_EQ(numbers, c.firstLines);
    }
}

// "Salvar" works beside the window: the buttons wait for it, then the file is
// there; a name typed with an ending of one of the kinds is kept as typed and
// saved as that kind, any other name gets the chosen kind's ending.
TEST(EngineFaults, SaveRunsBesideTheWindowAndKeepsTheTypedName) {
    QTemporaryDir dir;
    const Form<SaleRow> f = SalesForm();
    auto form = OpenPreview(f.definition, f.rows(Sales({60})));
    form->layout();
    struct Case {
        Format chosen;
        const char *typed;
        const char *written;
        QByteArray starts;
    };
    const Case cases[] = {{Format::Rtf, "nota_entrega.doc", "nota_entrega.doc", "{\\rtf1"},
                          {Format::Pdf, "nota_entrega.doc", "nota_entrega.doc", "{\\rtf1"},
                          {Format::Pdf, "vendas.XLSX", "vendas.XLSX", "PK"},
                          {Format::Pdf, "vendas", "vendas.pdf", "%PDF-"},
                          {Format::Text, "vendas.marco", "vendas.marco.txt", "Vendas por Grupo"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        auto shown = support::WhenShown<QFileDialog>([&](QFileDialog *d) {
            d->selectNameFilter(FormatFilter(c.chosen));
            d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(dir.filePath(c.typed));
            QMetaObject::invokeMethod(d, "accept");
        });
        form->BtnSalvar->click();
        ASSERT_TRUE(shown->handled);
        EXPECT_TRUE(form->busy());
        EXPECT_FALSE(form->BtnSalvar->isEnabled());
        EXPECT_FALSE(form->BtnImprimir->isEnabled());
        form->waitForJob();
        EXPECT_TRUE(form->BtnSalvar->isEnabled());
        QFile saved(dir.filePath(c.written));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << c.written;
        EXPECT_TRUE(saved.readAll().trimmed().startsWith(c.starts));
        EXPECT_FALSE(QFile::exists(dir.filePath(QString::fromUtf8(c.written) + ".doc")));
        EXPECT_TRUE(form->LabelAviso->text().contains(QFileInfo(c.written).fileName()));
        saved.remove();
    }
}

// ---- spreadsheet ---------------------------------------------------------------------------

// Group and report totals land in the column of the figures they total;
// dates are date cells, amounts and quantities numbers.
TEST(EngineFaults, XlsxTotalsUnderTheirColumnsAndTypedCells) {
    QTemporaryDir dir;
    const QString path = dir.filePath("vendas.xlsx");
    const Form<SaleRow> f = SalesForm();
    ASSERT_EQ(Save(f.layout(Sales({2, 1}, 1234)), Format::Xlsx, path), QString());
    const QString sheet = Output("unzip", {"-p", path, "xl/worksheets/sheet1.xml"});
    const QString strings = Output("unzip", {"-p", path, "xl/sharedStrings.xml"});
    // Every cell by row and column: "s:<string index>" or ":<number>".
    const QRegularExpression cell(QStringLiteral("<c r=\"([A-Z]+)(\\d+)\"([^>]*)><v>([^<]*)</v>"));
    QMap<int, QMap<QString, QString>> byRow;
    for (auto it = cell.globalMatch(sheet); it.hasNext();) {
        const auto m = it.next();
        const QString type = m.captured(3).contains(QStringLiteral("t=\"s\"")) ? QStringLiteral("s") : QString();
        byRow[m.captured(2).toInt()][m.captured(1)] = type + ":" + m.captured(4);
    }
    QStringList stringsList;
    const QRegularExpression si(QStringLiteral("<si><t[^>]*>([^<]*)</t></si>"));
    for (auto it = si.globalMatch(strings); it.hasNext();)
        stringsList << it.next().captured(1);
    const auto text = [&](const QString &v) { return v.startsWith("s:") ? stringsList.value(v.mid(2).toInt()) : v; };
    int details = 0, groupTotals = 0, reportTotals = 0;
    const int serial = int(QDate(1899, 12, 30).daysTo(QDate(2026, 3, 1)));
    for (const auto &row : std::as_const(byRow)) {
        const QString b = text(row.value("B"));
        if (b.startsWith("Venda ")) {
            ++details;
            // A: the date as a serial number, C: quantity, D: amount.
            EXPECT_EQ(row.value("A").section(':', 0, 0), QString());
            EXPECT_NEAR(row.value("A").section(':', 1).toDouble(), serial, 31);
            EXPECT_EQ(row.value("C"), QStringLiteral(":1.5"));
            EXPECT_EQ(row.value("D"), QStringLiteral(":12.34"));
        }
        if (text(row.value("B")) == QStringLiteral("TOTAL DO GRUPO") || text(row.value("A")) == "TOTAL DO GRUPO")
            ++groupTotals;
        if (row.value("D") == QStringLiteral(":37.02")) {
            ++reportTotals;
            EXPECT_EQ(row.value("C"), QStringLiteral(":4.5"));
        }
    }
    EXPECT_EQ(details, 3);
    EXPECT_EQ(groupTotals, 2);
    EXPECT_EQ(reportTotals, 1);
    // Group totals 24,68 and 12,34 in the amount column.
    EXPECT_TRUE(sheet.contains(QRegularExpression("<c r=\"D\\d+\"[^>]*><v>24.68</v>")));
    EXPECT_TRUE(sheet.contains(QRegularExpression("<c r=\"D\\d+\"[^>]*><v>12.34</v>")));
    EXPECT_FALSE(sheet.contains(QRegularExpression("<c r=\"[ABC]\\d+\"[^>]*><v>24.68</v>")));
}

// ---- boxes, paper -------------------------------------------------------------------------

// A text longer than its box is cut at the box's edge and a long amount
// shrinks into its box: nothing is drawn over the neighbouring boxes.
TEST(EngineFaults, LongTextsStayInsideTheirBoxes) {
    struct Case {
        const char *name;
        QVariant cell;
        ColumnType type;
        Align align;
        Fit fit;
    };
    const Case cases[] = {
        {"text cut", QString(120, u'W'), ColumnType::Text, Align::Left, Fit::Auto},
        {"text elided", QString(120, u'W'), ColumnType::Text, Align::Left, Fit::Elide},
        {"amount shrunk", MoneyCell(Money::fromCents(123456789012LL)), ColumnType::Money, Align::Right, Fit::Auto},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Definition d;
        d.title = QStringLiteral("Caixas");
        d.columns = {{"A", c.type, "#,##0.00"}};
        Item field = Field({40, 0, 20, 4}, "A", c.align, Font(QStringLiteral("Arial"), 10));
        field.fit = c.fit;
        d.detail = {5, {field}};
        const Layout l = Paginate(d, {{c.cell}});
        const double dots = 8;
        const QImage page = RenderPage(l, 0, dots);
        const QRectF box = l.pages[0].bands[0].items[0].rect;
        int inside = 0, outside = 0;
        for (int y = int(box.top() * dots); y < int(box.bottom() * dots); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const bool dark = qGray(page.pixel(x, y)) < 160;
                const double mm = x / dots;
                if (mm >= box.left() - 0.3 && mm <= box.right() + 0.3)
                    inside += dark;
                else
                    outside += dark;
            }
        EXPECT_GT(inside, 50);
        EXPECT_EQ(outside, 0);
    }
}

// The paper gives the body width: full-width rules and the page header end
// at the right margin on Letter and A4, with the report's own margins.
TEST(EngineFaults, BodyWidthFollowsPaperAndMargins) {
    struct Case {
        Paper paper;
        Margins margins;
        double right;   // mm from the paper's left edge
    };
    const Case cases[] = {{Paper::Letter, {}, 205.9}, {Paper::A4, {}, 200}, {Paper::A4, {15, 7, 5, 20}, 205}};
    for (const Case &c : cases) {
        Form<SaleRow> f = SalesForm(c.paper);
        f.definition.margins = c.margins;
        f.definition.pageHeader = CompanyHeader(f.definition, {}, QString());
        EXPECT_DOUBLE_EQ(f.definition.bodyWidthMm(), c.right - c.margins.left);
        const Layout l = f.layout(Sales({80}));
        const PlacedBand &header = l.pages[0].bands[0];
        const PlacedBand &columns = l.pages[0].bands[1];
        EXPECT_DOUBLE_EQ(header.topMm, c.margins.top);
        double headerRight = 0, ruleRight = 0;
        for (const Placed &p : header.items)
            headerRight = std::max(headerRight, p.rect.right());
        for (const Placed &p : columns.items)
            if (p.kind == Item::Kind::Line)
                ruleRight = std::max(ruleRight, p.rect.right());
        EXPECT_NEAR(headerRight, c.right, 1e-9);
        EXPECT_NEAR(ruleRight, c.right, 1e-9);
        for (const Page &page : l.pages)
            EXPECT_LE(page.bands.last().topMm + page.bands.last().heightMm,
                      l.paperMm.height() - c.margins.bottom + 1e-9);
    }
}
