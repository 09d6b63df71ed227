// The text preview on a report's road: what it shows, prints and saves of
// the lines a ticket buffer sends it, a long report handed over without a
// copy, and the view's lines, scrolling, selection and copy.
#include "platform/AnsiText.h"
#include "shell/TextLinesView.h"
#include "shell/TicketBuffer.h"
#include "shell/UnitVisao.h"
#include "support/ModalDriver.h"
#include "support/RecordingPrinter.h"
#include "support/TempRoot.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

QByteArray Crlf(const QStringList &lines) {
    QByteArray out;
    for (const QString &l : lines)
        out += ansi::Encode(l) + "\r\n";
    return out;
}

// A short report as a ticket buffer carries it to "Visualizar": printer
// commands, a pitch byte and a form feed on lines of their own, a page break
// before a line, a line holding two, and the drawer pulse at the end. The
// preview shows what a page printer draws, and prints and saves exactly that.
TEST(TextPreview, ShowsPrintsAndSavesWhatAPagePrinterDraws) {
    TempRoot root;
    RecordingPrinter printer({"Caixa Laser", "Cozinha Termica"}, "Caixa Laser", {"Cozinha Termica"});
    TicketBuffer report;
    report.add(QStringLiteral("       Vendas Por Garcom"));
    report.addBytes("\x0F");                          // the pitch byte alone
    report.add(QStringLiteral("Cx:01/12/25 / 1 Cod:000001"));
    report.addBytes(QByteArrayLiteral("\x1B" "E\x01TOTAL\x1B" "E\x00"));  // bold on and off around it
    report.addBytes("\x0C");                          // a page break alone
    report.addBytes("\x0CPagina 2");                  // a page break before the text
    report.add(QString());
    report.add(QStringLiteral("linha um\nlinha dois"));
    report.add(QStringLiteral("Ação {1}  R$ 12,50"));
    report.addBytes("\x1Bv\x8C");                      // the drawer pulse
    report.add(QStringLiteral("fim"));
    const QStringList drawn = {"       Vendas Por Garcom", "Cx:01/12/25 / 1 Cod:000001", "TOTAL", "Pagina 2", "",
                               "linha um", "linha dois", "Ação {1}  R$ 12,50", "fim"};

    QTemporaryDir out;
    QStringList shown;
    auto seen = support::WhenShown<TFormVisao>([&](TFormVisao *v) {
        shown = v->Lines();
        EXPECT_EQ(v->implomva->line(0), drawn.first());
        v->ComboBox2->setCurrentText("Caixa Laser");
        EXPECT_TRUE(v->SpeedButton2Click());
        v->ComboBox2->setCurrentText("Cozinha Termica");  // the raw queue
        EXPECT_TRUE(v->SpeedButton2Click());
        auto saved = support::WhenShown<QFileDialog>([&](QFileDialog *d) {
            d->setDirectory(out.path());
            d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText("vendas");
            static_cast<QDialog *>(d)->accept();
        });
        EXPECT_TRUE(v->SpeedButton3Click());
        EXPECT_TRUE(saved->handled);
        v->SpeedButton4->click();
    });
    ASSERT_TRUE(RouteTicket(report, "Visualizar"));
    ASSERT_TRUE(seen->handled);
    EXPECT_EQ(shown, drawn);
    ASSERT_EQ(printer.jobs.size(), 2);
    EXPECT_EQ(printer.jobs[0].lines, drawn);
    EXPECT_EQ(printer.jobs[1].bytes, Crlf(drawn));
    QFile rtf(out.filePath("vendas.doc"));
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(rtf.readAll().endsWith("\\fs14        Vendas Por Garcom\\par\nCx:01/12/25 / 1 Cod:000001\\par\n"
                                       "TOTAL\\par\nPagina 2\\par\n\\par\nlinha um\\par\nlinha dois\\par\n"
                                       "A\\'e7\\'e3o \\{1\\}  R$ 12,50\\par\nfim\\par\n}\n"));
}

// A waiter's year, half a million lines, reaches the preview as the list its
// report composed, not a copy of it, and shows from its first line; the list
// the preview holds is what Print and Save take.
TEST(TextPreview, AReportOfHalfAMillionLinesTravelsUncopied) {
    TempRoot root;
    RecordingPrinter printer;
    QStringList composed;
    composed.reserve(500000);
    for (int i = 0; i < 500000; ++i)
        composed << QStringLiteral("Cx:%1 / 12 Cod:%2").arg(i % 28 + 1).arg(i % 2000, 6, 10, QLatin1Char('0'));
    TicketBuffer report;
    report.addLines(composed);
    bool shared = false;
    QStringList shown;
    auto seen = support::WhenShown<TFormVisao>([&](TFormVisao *v) {
        shared = v->Lines().isSharedWith(composed);
        shown = v->Lines();
        EXPECT_FALSE(v->grab().toImage().isNull());
        EXPECT_EQ(v->implomva->firstVisibleLine(), 0);
        v->close();
    });
    ASSERT_TRUE(RouteTicket(report, " Visualizar "));
    ASSERT_TRUE(seen->handled);
    EXPECT_TRUE(shared);
    ASSERT_EQ(shown.size(), 500000);
    EXPECT_EQ(shown.first(), QStringLiteral("Cx:1 / 12 Cod:000000"));
    EXPECT_EQ(shown.last(), QStringLiteral("Cx:4 / 12 Cod:001999"));
}

TEST(TextPreview, LinesEndAsTextEndsThem) {
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {"", {""}},
        {"um", {"um"}},
        {"um\ndois\n", {"um", "dois", ""}},
        {"um\r\ndois\rtres", {"um", "dois", "tres"}},
        {QStringLiteral("um") + QChar(QChar::ParagraphSeparator) + "dois", {"um", "dois"}},
        {"\n\n", {"", "", ""}},
    };
    for (const auto &c : cases) {
        TextLinesView view;
        view.setPlainText(c.text);
        EXPECT_EQ(view.lines(), c.lines) << c.text.toStdString();
        EXPECT_EQ(view.toPlainText(), c.lines.join(u'\n')) << c.text.toStdString();
    }
}

// Keys scroll by pages and to the ends; a drag selects whole lines, Ctrl+A
// all of them, and Ctrl+C copies what is selected.
TEST(TextPreview, ScrollsSelectsAndCopies) {
    QStringList lines;
    for (int i = 0; i < 1000; ++i)
        lines << QStringLiteral("linha %1").arg(i);
    TextLinesView view;
    view.resize(400, 300);
    view.setPlainText(lines.join(u'\n'));
    ASSERT_TRUE(support::ShowActive(&view));
    const int page = view.visibleLines();
    ASSERT_GT(page, 2);
    EXPECT_EQ(view.firstVisibleLine(), 0);
    QTest::keyClick(&view, Qt::Key_PageDown);
    EXPECT_EQ(view.firstVisibleLine(), page);
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view.firstVisibleLine(), 1000 - page);
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view.firstVisibleLine(), 0);

    const int h = view.fontMetrics().lineSpacing();
    QWidget *area = view.viewport();
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(10, h + h / 2));
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 3 * h + h / 2), area->mapToGlobal(QPointF(10, 3 * h + h / 2)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &move);
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(10, 3 * h + h / 2));
    EXPECT_EQ(view.selectedText(), QStringLiteral("linha 1\nlinha 2\nlinha 3"));

    const QString kept = QApplication::clipboard()->text();
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("linha 1\nlinha 2\nlinha 3"));
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), lines.join(u'\n'));
    QApplication::clipboard()->setText(kept);

    // A click alone leaves nothing selected.
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(10, h / 2));
    EXPECT_TRUE(view.selectedText().isEmpty());
}

} // namespace
