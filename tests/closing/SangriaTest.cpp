// Withdrawals and reinforcements: the SANGRIA row and its slip through a
// port file, input that records nothing, a row that could not be written
// (no slip, the window stays), and the order screen's command.
#include "closing/UnitSangria.h"
#include "shell/Globals.h"
#include "shell/Passwords.h"
#include "shell/UnitAcessos.h"
#include "support/ModalDriver.h"
#include "support/OrderSeed.h"
#include "support/RecordingPrinter.h"
#include "support/TestDatabase.h"
#include "support/TestRows.h"
#include "support/WindowDriver.h"
#include "SlipFixture.h"
#include "RulesFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using support::OrderSeed;

namespace {

using slips::Crlf;

const QString kDateLine = QStringLiteral("<data - hora>");

// The slip's lines as written to the port, the date line replaced by a
// marker once it has the program's form.
QStringList PortLines(const QString &path) {
    QStringList lines = slips::PortLines(path);
    static const QRegularExpression stamp(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d - \\d\\d:\\d\\d:\\d\\d$"));
    for (QString &l : lines)
        if (stamp.match(l).hasMatch())
            l = kDateLine;
    return lines;
}

// A restaurant with period 7 open, the company and workstation globals of a
// printed slip, the slip sent to a port file, the messages recorded.
class SangriaTest : public slips::SlipTest {
protected:
    SangriaTest()
        : saved_{TerminalNumber, OperatorName}, pitch_(NormalPitch), cash_(OpenCashNumber) {
        OrderSeed::Restaurant(db);
        CompanyName = QStringLiteral("  CANTINA DO PORTO RESTAURANTE E PIZZARIA LTDA  ");
        CompanyAddress = QStringLiteral(" RUA DAS FLORES, 100 ");
        CompanyCity = QStringLiteral("SANTOS");
        CompanyState = QStringLiteral("SP");
        TerminalNumber = QStringLiteral("03");
        OperatorName = QStringLiteral("JOSE");
        NormalPitch = QByteArray(1, '\x12');
    }
    ~SangriaTest() override {
        TerminalNumber = saved_[0];
        OperatorName = saved_[1];
        NormalPitch = pitch_;
        OpenCashNumber = cash_;
    }

    std::unique_ptr<TFormSangria> Show() {
        auto f = std::make_unique<TFormSangria>(nullptr, OrderSeed::kCashNumber);
        EXPECT_TRUE(support::ShowActive(f.get()));
        return f;
    }
    // Types into the three fields as a user, moving on with Enter.
    static void Type(TFormSangria &f, const QString &amount, const QString &kind, const QString &description) {
        f.Edit1->selectAll();
        QTest::keyClicks(f.Edit1, amount);
        QTest::keyClick(f.Edit1, Qt::Key_Return);
        f.Edit2->selectAll();
        QTest::keyClicks(f.Edit2, kind);
        QTest::keyClick(f.Edit2, Qt::Key_Return);
        QTest::keyClicks(f.Edit3, description);
        QTest::keyClick(f.Edit3, Qt::Key_Return);
    }
    // SANGRIA as "CAIXA|TERMINAL|VALOR|DC|HISTORICO".
    QStringList Rows() {
        QStringList rows;
        for (const auto &r : db.query("select caixa, terminal, valor, dc, historico from sangria order by id").rows)
            rows << QStringList{r[0].toString(), r[1].toString(), QString::number(r[2].toDouble()), r[3].toString(),
                                r[4].toString()}
                        .join('|');
        return rows;
    }

private:
    QStringList saved_;
    QByteArray pitch_;
    int cash_;
};

QStringList Slip(const QString &title, const QString &value, const QString &description) {
    QStringList lines{QStringLiteral("\x12MOVIMENTO DO CAIXA"),
                      title,
                      "CANTINA DO PORTO RESTAURANTE E PIZZA",
                      "RUA DAS FLORES, 100",
                      "SANTOS  -  SP",
                      kDateLine,
                      "Terminal :03",
                      "=================================",
                      " Valor .:" + value,
                      "",
                      " Historico.:" + description,
                      "",
                      "=================================",
                      "Op.: JOSE"};
    for (int i = 0; i < 8; ++i)
        lines << QString();
    return lines;
}

} // namespace

TEST_F(SangriaTest, TheRowAndItsSlip) {
    const struct {
        const char *kind;     // as typed
        const char *dc;       // as stored
        const char *title;
    } cases[] = {
        {"2", "2", "REGISTRO DE REFORCO"},
        {"7", "1", "REGISTRO DE SANGRIA"},  // any other kind is a withdrawal
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        QFile::remove(port());
        support::MessageRecorder messages;
        auto f = Show();
        EXPECT_EQ(f->windowTitle(), "Sangria e Reforço");
        EXPECT_EQ(f->Label5->text(), "7");
        EXPECT_EQ(QApplication::focusWidget(), f->Edit1);
        // 30 characters: the row keeps 25, the slip all of them.
        Type(*f, "25.5", c.kind, "troco para o caixa da noite 12");
        EXPECT_EQ(f->Edit1->text(), "25,5");
        EXPECT_EQ(f->Edit2->text(), c.dc);
        EXPECT_EQ(QApplication::focusWidget(), f->BitBtn1);
        f->BitBtn1->click();

        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(Rows().value(n++), QStringLiteral("7|3|25.5|%1|TROCO PARA O CAIXA DA NOI").arg(c.dc));
        EXPECT_EQ(PortLines(port()), Slip(c.title, "25,50", "TROCO PARA O CAIXA DA NOITE 12"));
    }
    EXPECT_TRUE(printer->jobs.isEmpty());
}

TEST_F(SangriaTest, ToAPrinterThePitchGoesFirst) {
    QStringList setup(20);
    setup[8] = QStringLiteral("1");
    db.root().writeBytes("rizav/setup.INI", Crlf(setup));  // line 15 empty: the default printer
    support::MessageRecorder messages;
    auto f = Show();
    Type(*f, "-10", "1", "");
    f->BitBtn1->click();
    ASSERT_EQ(printer->jobs.size(), 1);
    EXPECT_EQ(printer->jobs[0].queue, "Caixa");
    EXPECT_TRUE(printer->jobs[0].bytes.startsWith("\x0f\r\n\x12MOVIMENTO DO CAIXA\r\nREGISTRO DE SANGRIA\r\n"));
    EXPECT_TRUE(printer->jobs[0].bytes.contains(" Valor .:-10,00\r\n"));
    EXPECT_EQ(Rows(), QStringList{"7|3|-10|1|"});
}

// Nothing recorded means nothing printed: the message, and the window keeps
// what was typed.
TEST_F(SangriaTest, WhatIsNotRecordedIsNotPrinted) {
    const struct {
        const char *name;
        QString amount;
        QString description;
        QString message;  // its start
    } cases[] = {
        {"amount not a number", "12X", "TROCO", "    erro no preenchimento...   "},
        // A character the database's character set cannot hold (put there:
        // the field refuses it typed): the row cannot be written, and the
        // engine's refusal is told in Portuguese, naming the character and
        // its field.
        {"row refused", "30", QStringLiteral("TROCO \u2713"),
         "A sangria/reforço não foi gravada e nada foi impresso.\n\nO texto tem caracteres que o banco de dados não "
         "guarda (como emojis, setas ou ideogramas): \u201c\u2713\u201d no campo HISTORICO."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        support::MessageRecorder messages;
        auto f = Show();
        f->Edit1->setText(c.amount);
        f->Edit2->setText("2");
        f->Edit3->setText(c.description);
        f->BitBtn1->click();
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.texts()[0].startsWith(c.message)) << messages.texts()[0].toStdString();
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->Edit1->text(), c.amount);
        EXPECT_EQ(f->Edit3->text(), c.description);
        EXPECT_TRUE(Rows().isEmpty());
        EXPECT_FALSE(QFile::exists(port()));
        EXPECT_TRUE(printer->jobs.isEmpty());
    }
}

TEST_F(SangriaTest, TheOrderScreenCommandNeedsARightAndAnOpenPeriod) {
    support::InsertUser(db, "CAIXA", HashPassword("cx"), "N", 32);
    support::InsertUser(db, "GARCOM", HashPassword("ga"), "N", 16);
    const auto answer = rules::AnswerPrompt;
    support::MessageRecorder messages;

    auto refused = answer("GARCOM", "ga");
    closing::SangriaCommand(nullptr);
    EXPECT_TRUE(refused->handled);
    EXPECT_EQ(messages.texts(), QStringList{"       Acesso não autorizado         "});

    auto allowed = answer("CAIXA", "cx");
    auto window = support::WhenShown<TFormSangria>([](TFormSangria *f) {
        EXPECT_EQ(f->CashNumber(), OrderSeed::kCashNumber);
        f->BitBtn2Click();
    });
    OpenCashNumber = 0;
    closing::SangriaCommand(nullptr);
    EXPECT_TRUE(allowed->handled);
    EXPECT_TRUE(window->handled);
    EXPECT_EQ(OpenCashNumber, OrderSeed::kCashNumber);

    OrderSeed::CloseCash(db);
    auto again = answer("CAIXA", "cx");
    closing::SangriaCommand(nullptr);
    EXPECT_TRUE(again->handled);
    EXPECT_EQ(messages.texts().last(), "     Caixa Fechado... abrir caixa primeiro      ");
    EXPECT_EQ(OpenCashNumber, 0);
    EXPECT_TRUE(Rows().isEmpty());
}
