/*
 * Drives the message box raised by AskUser through its modal loop. Each test arms a WhenShown
 * handler before the call, because AskUser blocks until the window is answered. Inside the handler
 * the test reads the TFormMensagem while it is still on screen, then answers it by a button, a key
 * or closing it. AskUser then returns, and the test checks the string it gave back. Theme colours
 * are globals, so the test that changes them restores them through ThemeGuard, and pictures go to
 * a temporary folder unless GARFIO_SCREENS names one.
 */
#include "platform/RoundFrame.h"
#include "shell/Globals.h"
#include "shell/LayoutHelpers.h"
#include "shell/UnitMensagem.h"
#include "support/ModalDriver.h"
#include "support/WindowDriver.h"

#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What the window looked like when it came up, read before the test answers it.
struct Seen {
    bool shown = false;
    QString title;
    QString okCaption;
    QString noCaption;
    bool noVisible = false;
    // Heights in pixels; the tests expect 21 per text line for the memo and that plus 160 for the
    // window.
    int memoHeight = 0;
    int formHeight = 0;
    bool focusOnFirst = false;
    QString memoText;
    QPoint okPos;
    QPoint noPos;
};

// Calls AskUser and, once its window shows, records it and lets `answer` act on it.
QString Ask(const QString &title, const QString &text, const QString &kind,
            const std::function<void(TFormMensagem *)> &answer, Seen *seen = nullptr) {
    // The handler is the only point where the form exists and can be read, so the whole Seen
    // record is filled here, before answer runs and closes it.
    auto flag = support::WhenShown<TFormMensagem>([&](TFormMensagem *form) {
        if (seen) {
            seen->shown = true;
            seen->title = form->Panel4->text();
            seen->okCaption = form->BitBtn1->text();
            seen->noCaption = form->BitBtn2->text();
            seen->noVisible = form->BitBtn2->isVisible();
            seen->memoHeight = form->Memo1->height();
            seen->formHeight = form->height();
            seen->focusOnFirst = form->focusWidget() == form->BitBtn1;
            seen->memoText = form->Memo1->toPlainText();
            seen->okPos = form->BitBtn1->pos();
            seen->noPos = form->BitBtn2->pos();
        }
        // Every answer in this file ends by closing the window (a button, Return, or close()),
        // which is what lets AskUser return.
        answer(form);
    });
    const QString result = AskUser(title, text, kind);
    // Fails when the window never came up, meaning AskUser returned without asking.
    EXPECT_TRUE(flag->handled);
    return result;
}

void ClickOk(TFormMensagem *f) { f->BitBtn1->click(); }

// Restores the theme globals a test changes.
struct ThemeGuard {
    // Captured at construction, so the destructor puts back the values in force before the test,
    // even when an assertion ends it early.
    int border = BorderColor, background = BackgroundColor, title = TitleColor;
    ~ThemeGuard() {
        BorderColor = border;
        BackgroundColor = background;
        TitleColor = title;
    }
};

} // namespace

TEST(Mensagem, OnlyKindOneGivesASingleOkButton) {
    struct Case {
        QString kind;
        bool yesNo;
    };
    // Only the exact string "1" gives the single Ok button; an empty kind, another word and "1"
    // with a leading space all give the Sim/Não pair. The first button answers "S" in both
    // layouts.
    for (const Case &c : {Case{"1", false}, Case{"2", true}, Case{"", true}, Case{"alerta", true},
                          Case{" 1", true}}) {
        Seen seen;
        EXPECT_EQ(Ask("Aviso", "texto", c.kind, ClickOk, &seen), "S") << c.kind.toStdString();
        EXPECT_EQ(seen.noVisible, c.yesNo) << c.kind.toStdString();
        EXPECT_EQ(seen.okCaption, c.yesNo ? "Sim" : "Ok") << c.kind.toStdString();
        if (c.yesNo) {
            EXPECT_EQ(seen.noCaption, "Não");
        }
        // Focus starts on the first button, which is why a bare Enter answers yes.
        EXPECT_TRUE(seen.focusOnFirst) << c.kind.toStdString();
    }
}

TEST(Mensagem, AnswersByButtonKeyAndClosing) {
    struct Case {
        const char *name;
        QString kind;
        std::function<void(TFormMensagem *)> act;
        QString answer;
    };
    // "S" comes from the first button or Enter on it, and "N" from the second button; closing
    // without a button gives "N" in both layouts.
    const Case cases[] = {
        {"Sim", "2", [](TFormMensagem *f) { QTest::mouseClick(f->BitBtn1, Qt::LeftButton); }, "S"},
        {"Não", "2", [](TFormMensagem *f) { QTest::mouseClick(f->BitBtn2, Qt::LeftButton); }, "N"},
        {"Ok", "1", [](TFormMensagem *f) { QTest::mouseClick(f->BitBtn1, Qt::LeftButton); }, "S"},
        // The focus starts on "Sim": Enter at once answers yes.
        {"Enter", "2", [](TFormMensagem *f) { QTest::keyClick(f->focusWidget(), Qt::Key_Return); }, "S"},
        {"Tab then Enter",
         "2",
         [](TFormMensagem *f) {
             // Focus is moved directly rather than with a Tab key, then Return on the focused Não
             // button answers no.
             f->BitBtn2->setFocus();
             QTest::keyClick(f->BitBtn2, Qt::Key_Return);
         },
         "N"},
        // Closed without a button (window manager): no.
        {"closed", "2", [](TFormMensagem *f) { f->close(); }, "N"},
        {"closed warning", "1", [](TFormMensagem *f) { f->close(); }, "N"},
        // Escape answers nothing: the question waits for its buttons.
        {"Escape",
         "2",
         [](TFormMensagem *f) {
             // Escape must leave the window up; the click after it supplies the answer, so a
             // result of "S" also shows that Escape did not already return "N".
             QTest::keyClick(f->focusWidget(), Qt::Key_Escape);
             EXPECT_TRUE(f->isVisible());
             f->BitBtn1->click();
         },
         "S"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Ask("Pergunta", "Confirma?", c.kind, c.act), c.answer) << c.name;
}

TEST(Mensagem, HeightFollowsTheLinesOfTheText) {
    struct Case {
        QString text;
        int lines;
    };
    const Case cases[] = {
        {"Uma linha só", 1},
        {"", 1},
        {"|  primeira  |\n|  segunda   |\n|  terceira  |", 3},
        {"Linha 1\r\nLinha 2", 2},
        {"Linha 1\rLinha 2\r\nLinha 3\nLinha 4", 4},
    };
    for (const Case &c : cases) {
        Seen seen;
        Ask("ATENÇÃO", c.text, "1", ClickOk, &seen);
        // An empty text still counts as one line. CR, LF and CRLF each end a line, so the last
        // case has four lines: memo 84 and window 244.
        EXPECT_EQ(seen.memoHeight, 21 * c.lines) << c.text.toStdString();
        EXPECT_EQ(seen.formHeight, 21 * c.lines + 160) << c.text.toStdString();
    }
    // Three lines: memo 63, window 223; the buttons follow the bottom edge.
    Seen three;
    Ask("x", "a\nb\nc", "2", ClickOk, &three);
    EXPECT_EQ(three.memoHeight, 63);
    EXPECT_EQ(three.formHeight, 223);
    // The buttons' top edge sits 57 + 60 = 117 pixels above the window's bottom: with height 223
    // that is y 106, with Sim at x 312 and Não at x 24.
    EXPECT_EQ(three.okPos, QPoint(312, 223 - 57 - 60));
    EXPECT_EQ(three.noPos, QPoint(24, 223 - 57 - 60));
    EXPECT_EQ(three.memoText, "a\nb\nc");

    // A text too long for the memo's width wraps, and the window grows with it
    // rather than cutting the text off.
    Seen wrapped;
    // Six copies of the phrase, with the final space trimmed, are expected to wrap. The memo then
    // has at least two rows, and the window still equals the memo plus 160.
    const QString longText = QString("Produto sem preço cadastrado ").repeated(6).trimmed();
    Ask("x", longText, "1", ClickOk, &wrapped);
    EXPECT_GE(wrapped.memoHeight, 2 * 21);
    EXPECT_EQ(wrapped.formHeight, wrapped.memoHeight + 160);
}

TEST(Mensagem, TitleIsTrimmedAndInCapitals) {
    Seen seen;
    // Outer spaces go, inner ones stay, and accented letters are upper-cased too (ç to Ç, á to Á).
    Ask("   atenção, usuário  ", "x", "1", ClickOk, &seen);
    EXPECT_EQ(seen.title, "ATENÇÃO, USUÁRIO");
}

TEST(Mensagem, ThemeColoursAndRoundedFrame) {
    ThemeGuard guard;
    struct Case {
        int border, background, title;
    };
    // The stored theme, and the black of a window shown before it is loaded.
    for (const Case &c : {Case{kDefaultThemeColor, LightenColor(kDefaultThemeColor, 80), 0x0000FF},
                          Case{0, 0, 0}}) {
        // The all-zero case checks that a window shown before the theme is loaded still paints
        // exactly the globals' values and keeps its rounded, frameless shape.
        BorderColor = c.border;
        BackgroundColor = c.background;
        TitleColor = c.title;
        QColor frame, content, memo, title;
        bool windowRound = false, frameRound = false, frameless = false;
        Ask("x", "y", "1", [&](TFormMensagem *f) {
            frame = f->Panel3->palette().color(QPalette::Window);
            content = f->Panel1->palette().color(QPalette::Window);
            memo = f->Memo1->palette().color(QPalette::Base);
            title = f->Panel4->palette().color(QPalette::Window);
            auto *r = f->findChild<TArredondadorControle *>(QString(), Qt::FindDirectChildrenOnly);
            // The window's own rounding has radius 20 and a 1-pixel black border, and its mask
            // leaves out the corner pixel (0,0). Panel3 is rounded with the same radius.
            windowRound = r && r->Raio() == 20 && r->ComBorda() && r->EspessuraBorda() == 1 &&
                          r->CorBorda() == QColor(Qt::black) && !f->mask().contains(QPoint(0, 0));
            auto *p = f->Panel3->findChild<TArredondadorControle *>(QString(), Qt::FindDirectChildrenOnly);
            frameRound = p && p->Raio() == 20 && !f->Panel3->mask().contains(QPoint(0, 0));
            frameless = f->windowFlags().testFlag(Qt::FramelessWindowHint);
            f->BitBtn1->click();
        });
        EXPECT_EQ(frame, ColorFromTColor(c.border));
        EXPECT_EQ(content, ColorFromTColor(c.background));
        // The memo's base colour equals the content panel's background, so the text area shows no
        // separate band.
        EXPECT_EQ(memo, ColorFromTColor(c.background));
        EXPECT_EQ(title, ColorFromTColor(c.title));
        EXPECT_TRUE(windowRound);
        EXPECT_TRUE(frameRound);
        EXPECT_TRUE(frameless);
    }
}

// Renders the dialogs as a reader sees them: what lies outside the rounded
// shape is transparent. Set GARFIO_SCREENS to keep the pictures (the
// project keeps them under docs/screens/).
TEST(Mensagem, Screenshots) {
    QTemporaryDir temp;
    QString dir = qEnvironmentVariable("GARFIO_SCREENS");
    if (dir.isEmpty())
        dir = temp.path();
    QDir().mkpath(dir);

    struct Shot {
        QString file, title, text, kind;
    };
    const Shot shots[] = {
        {"mensagem-ok.png", "atenção", "Ja existe uma copia do programa em execução.", "1"},
        {"mensagem-simnao.png", "Confirmação",
         "|      Deseja fechar a comanda 12?      |\n|  O cupom será impresso em seguida.  |", "2"},
    };
    for (const Shot &s : shots) {
        QImage picture;
        QRgb title = 0, frame = 0, content = 0, edge = 0;
        Ask(s.title, s.text, s.kind, [&](TFormMensagem *f) {
            const QImage raw = f->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            picture = QImage(raw.size(), QImage::Format_ARGB32);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            // Clipping to the window mask leaves everything outside the rounded shape at the
            // transparent fill; that is why pixel (0,0) must have alpha 0.
            painter.setClipRegion(f->mask());
            painter.drawImage(0, 0, raw);
            painter.end();
            // Sampled from the raw grab: (20,28) lies in the title, x 4 at mid-height in the
            // border frame, (14,55) in the content panel, and x 1 at mid-height on the black
            // outline.
            title = raw.pixel(20, 8 + 20);
            frame = raw.pixel(4, f->height() / 2);
            content = raw.pixel(8 + 6, 8 + 41 + 6);
            edge = raw.pixel(1, f->height() / 2);
            f->BitBtn1->click();
        });
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(QColor(title), ColorFromTColor(TitleColor)) << s.file.toStdString();
        EXPECT_EQ(QColor(frame), ColorFromTColor(BorderColor)) << s.file.toStdString();
        EXPECT_EQ(QColor(content), ColorFromTColor(BackgroundColor)) << s.file.toStdString();
        EXPECT_EQ(QColor(edge), QColor(Qt::black)) << s.file.toStdString();
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
        EXPECT_TRUE(picture.save(dir + "/" + s.file)) << s.file.toStdString();
    }
}

// A message looks the same whatever window it is raised over: a caller
// with a style sheet of its own (the quick sale's payment screen has one)
// gives it no white band behind the text, nor a colour of the caller's.
TEST(Mensagem, LooksTheSameOverAWindowWithAStyleSheet) {
    // Each call shows its own caller dialog, raises the same question over it and grabs the
    // message; the caller is destroyed when the lambda returns.
    const auto picture = [](const QString &styleSheet) {
        QDialog caller;
        caller.setObjectName("Caller");
        caller.setStyleSheet(styleSheet);
        caller.resize(600, 500);
        EXPECT_TRUE(support::ShowActive(&caller));
        QImage shown;
        Ask("ATENÇÃO", "Deseja Imprimir cupom?", "2", [&](TFormMensagem *f) {
            shown = f->grab().toImage().convertToFormat(QImage::Format_RGB32);
            f->BitBtn1->click();
        });
        return shown;
    };
    const QImage plain = picture(QString());
    ASSERT_FALSE(plain.isNull());
    // The first sheet targets the caller by object name; the second matches any QDialog by type,
    // with its own background and text colour.
    for (const QString &sheet : {QStringLiteral("QDialog#Caller { background: black; }"),
                                 QStringLiteral("QDialog { background: rgb(211,211,214); color: maroon; }")}) {
        SCOPED_TRACE(sheet.toStdString());
        const QImage over = picture(sheet);
        ASSERT_EQ(over.size(), plain.size());
        int differing = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                differing += over.pixel(x, y) != plain.pixel(x, y);
        // Any pixel that differs from the grab taken over an unstyled caller fails the case.
        EXPECT_EQ(differing, 0);
    }
}

