// The text preview on a long report: what it holds beside the text it is
// given, and the view's lines, scrolling, selection and copy.
#include "shell/TextLinesView.h"
#include "shell/UnitVisao.h"
#include "support/RecordingPrinter.h"
#include "support/TempRoot.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The process's resident memory now, in bytes; the peak starts again here.
qint64 ResidentBytes() {
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (reset.open(QIODevice::WriteOnly))
        reset.write("5");
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}

qint64 PeakBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}

// Half a million lines of a waiter's year, shown: the window holds less
// than the text itself on top of it (a document laid out of the whole text
// held ten times as much), and shows the report from its first line.
TEST(TextPreview, HalfAMillionLinesHoldLittleMoreThanTheirText) {
    TempRoot root;
    RecordingPrinter printer;
    QString text;
    text.reserve(500000 * 30);
    for (int i = 0; i < 500000; ++i) {
        if (i > 0)
            text += u'\n';
        text += QStringLiteral("Cx:%1 / 12 Cod:%2").arg(i % 28 + 1).arg(i % 2000, 6, 10, QLatin1Char('0'));
    }
    const qint64 textBytes = text.size() * qint64(sizeof(QChar));
    const qint64 before = ResidentBytes();
    {
        TFormVisao form;
        form.implomva->setPlainText(text);
        ASSERT_TRUE(support::ShowActive(&form));
        const QImage shown = form.grab().toImage();
        EXPECT_FALSE(shown.isNull());
        EXPECT_LT(PeakBytes() - before, textBytes);
        const QStringList lines = form.Lines();
        ASSERT_EQ(lines.size(), 500000);
        EXPECT_EQ(lines.first(), QStringLiteral("Cx:1 / 12 Cod:000000"));
        EXPECT_EQ(lines.last(), QStringLiteral("Cx:4 / 12 Cod:001999"));
    }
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
