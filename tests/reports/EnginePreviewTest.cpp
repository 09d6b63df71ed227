// The report preview driven as a user does: paging, zoom, saving through the
// save dialog, a refused save answered with a message.
#include "reportkit/engine/TFormPreview.h"

#include "support/ModalDriver.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Three pages of a plain listing (no group).
Definition Listing(Rows *rows) {
    Definition d;
    d.title = QStringLiteral("Listagem de Teste");
    d.columns = {{"NOME"}, {"VALOR", ColumnType::Money, "#,##0.00"}};
    d.pageHeader = CompanyHeader(d.title, {QStringLiteral("Cantina"), {}, {}, {}, {}}, QStringLiteral("Período"));
    d.columnHeader = {6, {Text({0, 1, 60, 4}, "Nome"), Text({150, 1, 40, 4}, "VALOR", Align::Right)}};
    d.detail = {5, {Field({0, 0.5, 100, 4}, "NOME"), Field({150, 0.5, 40, 4}, "VALOR", Align::Right)}};
    d.summary = {6, {Text({80, 1, 60, 4}, "TOTAL GERAL"), ReportTotal({150, 1, 40, 4}, "VALOR")}};
    for (int i = 0; i < 100; ++i)
        *rows << Row{QStringLiteral("Linha %1").arg(i + 1), MoneyCell(Money::fromCents(150))};
    return d;
}

// Chooses the format and types the file name into the save dialog's name
// field, as a user does (selectFile() leaves a focused field alone), then
// accepts it.
void Answer(QFileDialog *d, Format format, const QString &file) {
    d->selectNameFilter(FormatFilter(format));
    auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(file);
    QMetaObject::invokeMethod(d, "accept");
}

struct EnginePreview : ::testing::Test {
    std::unique_ptr<TFormPreview> open(PreviewOptions options = {}) {
        Rows rows;
        Definition d = Listing(&rows);
        auto f = std::make_unique<TFormPreview>(d, rows, options);
        f->resize(1000, 700);
        support::ShowActive(f.get());
        f->layout();
        QApplication::processEvents();
        return f;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(EnginePreview, PagesThroughWithCaptionsAndButtons) {
    auto f = open();
    ASSERT_EQ(f->layout().pageCount(), 3);
    EXPECT_EQ(f->LabelPagina->text(), QStringLiteral("Página 1 de 3"));
    EXPECT_FALSE(f->BtnAnterior->isEnabled());
    EXPECT_FALSE(f->ProgressBar1->isVisible());
    f->BtnProxima->click();
    EXPECT_EQ(f->LabelPagina->text(), QStringLiteral("Página 2 de 3"));
    f->BtnUltima->click();
    EXPECT_EQ(f->currentPage(), 2);
    EXPECT_FALSE(f->BtnProxima->isEnabled());
    f->BtnPrimeira->click();
    EXPECT_EQ(f->LabelPagina->text(), QStringLiteral("Página 1 de 3"));
    for (const char *caption : {"Imprimir", "Salvar", "Fechar"}) {
        bool found = false;
        for (QPushButton *b : f->findChildren<QPushButton *>())
            found = found || b->text() == QLatin1String(caption);
        EXPECT_TRUE(found) << caption;
    }
}

// Fit to width by default: the page fills the visible width; 100 % on ask;
// the zoom buttons change the size of the drawn page.
TEST_F(EnginePreview, ZoomFitsWidthOrHundredPercent) {
    auto f = open();
    auto *scroll = f->findChild<QScrollArea *>();
    const int pageWidth = scroll->widget()->width();
    EXPECT_NEAR(pageWidth, scroll->viewport()->width() - 16, 2);
    f->BtnMais->click();
    EXPECT_GT(scroll->widget()->width(), pageWidth);
    f->BtnMenos->click();
    f->BtnMenos->click();
    EXPECT_LT(scroll->widget()->width(), pageWidth);

    auto g = open({Zoom::Full100});
    EXPECT_DOUBLE_EQ(g->zoomFactor(), 1.0);
    EXPECT_NEAR(g->findChild<QScrollArea *>()->widget()->width(), 215.9 * g->logicalDpiX() / 25.4, 1);
    // The drawn page is not blank.
    const QImage shot = g->findChild<QScrollArea *>()->widget()->grab().toImage();
    int dark = 0;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            dark += qGray(shot.pixel(x, y)) < 128;
    EXPECT_GT(dark, 100);
}

// "Salvar" offers PDF first; choosing the spreadsheet filter writes an xlsx.
TEST_F(EnginePreview, SaveDialogWritesTheChosenFormat) {
    auto f = open();
    const QString pdf = dir.filePath("relatorio");
    QStringList filters;
    auto first = support::WhenShown<QFileDialog>([&](QFileDialog *d) {
        filters = d->nameFilters();
        EXPECT_EQ(d->selectedNameFilter(), FormatFilter(Format::Pdf));
        Answer(d, Format::Pdf, pdf);
    }, 0);
    f->BtnSalvar->click();
    EXPECT_TRUE(first->handled);
    first->cancel();
    f->waitForJob();   // the file is written beside the window
    EXPECT_EQ(filters.size(), 4);
    QFile saved(pdf + ".pdf");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.read(5) == "%PDF-");

    const QString xlsx = dir.filePath("planilha.xlsx");
    auto second = support::WhenShown<QFileDialog>([&](QFileDialog *d) {
        Answer(d, Format::Xlsx, xlsx);
    }, 0);
    f->BtnSalvar->click();
    EXPECT_TRUE(second->handled);
    second->cancel();
    f->waitForJob();
    QFile sheet(xlsx);
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    EXPECT_TRUE(sheet.read(2) == "PK");
}

TEST_F(EnginePreview, RefusedSaveShowsTheMessage) {
    auto f = open();
    support::MessageRecorder messages;
    EXPECT_FALSE(f->saveAs(Format::Pdf, dir.filePath("falta/r.pdf")));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].contains(QString::fromUtf8("Não foi possível salvar o arquivo \"r.pdf\"")));
}
