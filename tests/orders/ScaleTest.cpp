// The scale over a pseudo-terminal: a scripted scale answers on the master
// side while the scale window and its driver work the slave side through the
// real serial code. Covers the readings (stable, unstable, negative, over the
// capacity, no answer), the field each reading goes to, the displays and
// messages, the port errors, and Balanca.INI written and read back.
#include "orders/SetupBalanca.h"
#include "orders/UnitSConfBal.h"
#include "platform/ScaleDriver.h"
#include "support/ModalDriver.h"
#include "support/TempRoot.h"
#include "support/TestDatabase.h"
#include "support/Wait.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <stdlib.h>
#include <thread>
#include <unistd.h>

namespace {

// The scale's end of a pseudo-terminal pair. Each ENQ it receives takes the
// next scripted answer off the queue and sends it (an empty answer: the
// scale keeps quiet). Every byte received is kept.
class ScriptedScale {
public:
    // Any failure returns early with master_ or slaveKeep_ still -1, which ok() reports and SetUp
    // asserts on; the thread is only started once both ends are open.
    ScriptedScale() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            return;
        slaveName_ = QString::fromLatin1(ptsname(master_));
        // Held open so that the pair stays up while the driver opens and
        // closes its side.
        slaveKeep_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
        // Started last, because Run reads master_ without the lock and needs it set before it
        // begins.
        thread_ = std::thread([this] { Run(); });
    }
    // stop_ is set first, and Run's 20 ms poll notices it within about that time. The join comes
    // before the closes so the thread never reads a closed descriptor.
    ~ScriptedScale() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (slaveKeep_ >= 0)
            ::close(slaveKeep_);
        if (master_ >= 0)
            ::close(master_);
    }
    bool ok() const { return master_ >= 0 && slaveKeep_ >= 0; }
    QString device() const { return slaveName_; }

    // Queued answers are taken one per ENQ, in order; an empty entry uses up a request with no
    // reply, which gives a timeout reading.
    void answer(const QByteArray &bytes) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_.push_back(bytes);
    }
    // Sends bytes with no request (a scale reporting by itself).
    void send(const QByteArray &bytes) {
        // Holds the same mutex as Run, so this write cannot interleave with an answer being
        // written.
        std::lock_guard<std::mutex> lock(mutex_);
        (void)!::write(master_, bytes.constData(), bytes.size());
    }
    // Returns a copy made under the lock, so a test can poll it while Run keeps appending.
    QByteArray received() {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

private:
    void Run() {
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            // The 20 ms timeout lets the loop recheck stop_; a timeout, an error or no input just
            // loops.
            if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN))
                continue;
            char buf[64];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0)
                continue;
            std::lock_guard<std::mutex> lock(mutex_);
            for (ssize_t i = 0; i < n; ++i) {
                received_ += buf[i];
                // Every byte is recorded, but only an ENQ takes an answer, and an ENQ with the
                // queue empty gets no reply.
                if (buf[i] == scale::kENQ && !answers_.empty()) {
                    const QByteArray a = answers_.front();
                    answers_.pop_front();
                    if (!a.isEmpty())
                        (void)!::write(master_, a.constData(), a.size());
                }
            }
        }
    }

    int master_ = -1;
    int slaveKeep_ = -1;
    QString slaveName_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::deque<QByteArray> answers_;
    QByteArray received_;
};

// Frame("01250") is STX, the five digits, ETX: seven bytes, which are the bytes the log test
// expects on its RX line.
QByteArray Frame(const QByteArray &field) { return QByteArray(1, scale::kSTX) + field + QByteArray(1, scale::kETX); }

class ScaleTest : public ::testing::Test {
protected:
    // Points the window at the pseudo-terminal's slave side and empties the log name, so no log
    // file is written unless a test sets one.
    void SetUp() override {
        ASSERT_TRUE(scale.ok());
        window = std::make_unique<TFormSetupBal>();
        window->cmbPortaSerial->setEditText(scale.device());
        // A scale that answers ends the reading as its answer comes, however
        // loaded the machine; only a quiet scale is waited out.
        window->edtTimeOut->setText(QString::number(support::kHangBoundMs));
        window->edLog->setText(QString());
    }
    // A request from a quantity field, waited out to its reading.
    void Read(QLineEdit *field) {
        QSignalSpy spy(window->ACBrBAL1, &ScaleDriver::WeightRead);
        ASSERT_TRUE(window->RequestWeight(field));
        ASSERT_TRUE(spy.wait(support::kHangBoundMs));
    }

    // Members are destroyed in reverse order, so the window closes its port before the scripted
    // scale shuts the pseudo-terminal down.
    TempRoot root;
    ScriptedScale scale;
    std::unique_ptr<TFormSetupBal> window;
};

TEST_F(ScaleTest, ReadingsOfBothModelsReachTheAskingFieldWithTheirMessages) {
    struct Case {
        int model;
        QByteArray answer;  // empty: the scale keeps quiet
        QString field, peso, message;
    };
    const QString ok = QStringLiteral("Leitura OK !");
    // The field is written in the window's decimal-comma form, or "0" on a failed reading. sttPeso
    // shows the same weight, or a negative code for unstable (-1), negative (-2) or over the
    // capacity (-10). No answer shows 0,000. Filizola sends five digits, read as 01250 → 1,250;
    // Toledo takes six digits or a decimal mark.
    const Case cases[] = {
        {scale::kModelFilizola, Frame("01250"), "1,250", "1,250", ok},
        {scale::kModelFilizola, Frame("00500"), "0,500", "0,500", ok},
        {scale::kModelFilizola, Frame("IIIII"), "0", "-1,000", "Peso Instavel ! \nTente Nova Leitura"},
        {scale::kModelFilizola, Frame("NNNNN"), "0", "-2,000", "Peso Negativo !"},
        {scale::kModelFilizola, Frame("SSSSS"), "0", "-10,000", "Sobrepeso !"},
        {scale::kModelFilizola, QByteArray(), "0", "0,000", "TimeOut !\nColoque o produto sobre a Balança!"},
        {scale::kModelToledo, Frame("012345"), "12,345", "12,345", ok},
        {scale::kModelToledo, Frame("02,500"), "2,500", "2,500", ok},
        {scale::kModelToledo, Frame("IIIII"), "0", "-1,000", "Peso Instavel ! \nTente Nova Leitura"},
        {scale::kModelToledo, Frame("SSSSS"), "0", "-10,000", "Sobrepeso !"},
        {scale::kModelToledo, QByteArray(), "0", "0,000", "TimeOut !\nColoque o produto sobre a Balança!"},
    };
    QWidget page;
    QLineEdit field(&page);
    field.setText(QStringLiteral("7"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer.toStdString() + " model " + std::to_string(c.model));
        window->cmbBalanca->setCurrentIndex(c.model);
        window->Memo1->setPlainText(QStringLiteral("antes"));
        scale.answer(c.answer);
        // The quiet case waits only 300 ms for its timeout; cases that get an answer end on it and
        // keep the long bound.
        window->edtTimeOut->setText(c.answer.isEmpty() ? QStringLiteral("300") : QString::number(support::kHangBoundMs));
        Read(&field);
        EXPECT_EQ(field.text(), c.field);
        EXPECT_EQ(window->sttPeso->text(), c.peso);
        EXPECT_EQ(window->Memo1->toPlainText(), c.message);
        // Each release leaves the driver inactive, so the next case opens the port again with its
        // own model.
        window->ReleaseWeight(&field);
        EXPECT_FALSE(window->ACBrBAL1->IsActive());
    }
    // One ENQ per reading, nothing else on the line. The last reading ended
    // by its timeout, not by the scale: its request may still be on its way.
    EXPECT_TRUE(support::WaitUntil([&] { return scale.received().size() >= qsizetype(std::size(cases)); }));
    EXPECT_EQ(scale.received(), QByteArray(std::size(cases), scale::kENQ));
}

TEST_F(ScaleTest, RawAnswerIsShownCharacterByCharacter) {
    window->cmbBalanca->setCurrentIndex(scale::kModelFilizola);
    scale.answer(Frame("01250"));
    QWidget page;
    QLineEdit field(&page);
    Read(&field);
    // Each character is followed by a space; control bytes and the quote characters are written as
    // '#' and their decimal code (STX #2, ETX #3, CR #13), while '~' stays as it is.
    EXPECT_EQ(window->sttResposta->text(), QStringLiteral("#2 0 1 2 5 0 #3 "));
    EXPECT_EQ(TFormSetupBal::RenderAnswer(QStringLiteral("a\r\"'`~")), QStringLiteral("a #13 #34 #39 #96 ~ "));
}

TEST_F(ScaleTest, LogFileInTheProgramFolderKeepsTheBytesBothWays) {
    window->cmbBalanca->setCurrentIndex(scale::kModelFilizola);
    window->edLog->setText(QStringLiteral("BalLog.txt"));
    scale.answer(Frame("01250"));
    QWidget page;
    QLineEdit field(&page);
    Read(&field);
    // The log goes in the program folder under TempRoot; TX and RX lines carry the bytes in hex,
    // 05 for the ENQ and the seven frame bytes back.
    const QByteArray log = root.readBytes("programa/BalLog.txt");
    EXPECT_TRUE(log.contains("TX: 05\r\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("RX: 02 30 31 32 35 30 03\r\n")) << log.toStdString();
}

// The reading goes to the field that asked for it and to no other page's.
TEST_F(ScaleTest, ReadingGoesOnlyToTheFieldThatAsked) {
    window->cmbBalanca->setCurrentIndex(scale::kModelToledo);
    // The quantity fields of the tab page and of the counter page.
    QWidget tabPage, counterPage;
    // Separate parents stand for the two pages; RequestWeight binds the reading to the field it is
    // given.
    QLineEdit tabQuantity(&tabPage), counterQuantity(&counterPage);
    tabQuantity.setText(QStringLiteral("1"));
    counterQuantity.setText(QStringLiteral("3"));
    scale.answer(Frame("00750"));
    Read(&counterQuantity);
    EXPECT_EQ(counterQuantity.text(), QStringLiteral("0,750"));
    EXPECT_EQ(tabQuantity.text(), QStringLiteral("1"));

    // After the field let go, a reading (the setup window's own "Ler Peso")
    // changes only the window's displays.
    window->ReleaseWeight(&counterQuantity);
    // Once the field is released, connecting and "Ler Peso" from the setup window update sttPeso
    // only.
    ASSERT_TRUE(window->btnConectarClick());
    scale.answer(Frame("02000"));
    QSignalSpy spy(window->ACBrBAL1, &ScaleDriver::WeightRead);
    window->btnLerPesoClick();
    ASSERT_TRUE(spy.wait(support::kHangBoundMs));
    EXPECT_EQ(window->sttPeso->text(), QStringLiteral("2,000"));
    EXPECT_EQ(counterQuantity.text(), QStringLiteral("0,750"));
    EXPECT_EQ(tabQuantity.text(), QStringLiteral("1"));
}

TEST_F(ScaleTest, MonitoringReportsWhatTheScaleSendsByItself) {
    window->cmbBalanca->setCurrentIndex(scale::kModelFilizola);
    // Connecting disables Conectar and enables Ler Peso; with chbMonitorar checked, a frame sent
    // with no request is decoded.
    ASSERT_TRUE(window->btnConectarClick());
    EXPECT_FALSE(window->btnConectar->isEnabled());
    EXPECT_TRUE(window->btnLerPeso->isEnabled());
    QSignalSpy spy(window->ACBrBAL1, &ScaleDriver::WeightRead);
    scale.send(Frame("00321"));
    ASSERT_TRUE(spy.wait(support::kHangBoundMs));
    EXPECT_EQ(window->sttPeso->text(), QStringLiteral("0,321"));

    window->chbMonitorar->setChecked(false);
    scale.send(Frame("00999"));
    // With monitoring off, a frame sent by itself raises no WeightRead within 300 ms and the
    // display stays at the last reading.
    EXPECT_FALSE(spy.wait(300));
    EXPECT_EQ(window->sttPeso->text(), QStringLiteral("0,321"));
    window->btnDesconectarClick();
    EXPECT_TRUE(window->btnConectar->isEnabled());
    EXPECT_FALSE(window->btnLerPeso->isEnabled());
}

TEST_F(ScaleTest, ActivationErrorsAreShownAndButtonsKeepTheirState) {
    struct Case {
        int model;
        QString port, inMessage;
    };
    // A port that does not exist, model "balNenhum", and position 5, whose message names
    // "balUrano". Each must raise one message box containing that text.
    const Case cases[] = {
        {scale::kModelFilizola, QStringLiteral("/dev/nao-existe-balanca"), QStringLiteral("/dev/nao-existe-balanca")},
        {scale::kModelNone, scale.device(), QStringLiteral("balNenhum")},
        {5, scale.device(), QStringLiteral("balUrano")},
    };
    for (const Case &c : cases) {
        window->cmbBalanca->setCurrentIndex(c.model);
        window->cmbPortaSerial->setEditText(c.port);
        QString said;
        auto answered = support::WhenShown<QMessageBox>([&](QMessageBox *box) {
            said = box->text();
            box->accept();
        });
        // Has no parent; a failed request still sets it to "0", as checked below.
        QLineEdit field;
        EXPECT_FALSE(window->RequestWeight(&field));
        EXPECT_TRUE(answered->handled);
        EXPECT_TRUE(said.contains(c.inMessage)) << said.toStdString();
        EXPECT_FALSE(window->ACBrBAL1->IsActive());
        EXPECT_TRUE(window->btnConectar->isEnabled());
        EXPECT_FALSE(window->btnLerPeso->isEnabled());
        EXPECT_EQ(field.text(), QStringLiteral("0"));
    }
}

TEST(ScaleSettingsTest, BalancaIniIsWrittenAndReadBackWithAHandTypedPort) {
    TempRoot root;
    {
        TFormSetupBal window;
        // Defaults with no file.
        EXPECT_EQ(window.cmbBalanca->currentText(), QStringLiteral("balNenhum"));
        EXPECT_EQ(window.cmbPortaSerial->currentText(), QStringLiteral("COM1"));
        EXPECT_EQ(window.cmbBaudRate->currentText(), QStringLiteral("9600"));
        EXPECT_EQ(window.cmbDataBits->currentText(), QStringLiteral("8"));
        EXPECT_EQ(window.edtTimeOut->text(), QStringLiteral("2000"));
        EXPECT_TRUE(window.chbMonitorar->isChecked());

        window.cmbBalanca->setCurrentIndex(2);
        window.cmbBaudRate->setCurrentIndex(4);
        window.cmbParity->setCurrentIndex(2);
        window.cmbStopBits->setCurrentIndex(2);
        window.cmbHandShaking->setCurrentIndex(1);
        window.cmbPortaSerial->setEditText(QStringLiteral("/dev/ttyUSB0"));
        ASSERT_TRUE(window.SpeedButton6Click());
    }
    // Lines end in CRLF: six text values (model, baud, data bits, parity, stop bits, handshake),
    // the same six as list positions, then the port text and its position, -1 for a port typed by
    // hand.
    EXPECT_EQ(root.readBytes("Balanca.INI"),
              QByteArray("balToledo\r\n2400\r\n8\r\neven\r\ns2\r\nXON/XOFF\r\n2\r\n4\r\n3\r\n2\r\n2\r\n1\r\n"
                         "/dev/ttyUSB0\r\n-1\r\n"));
    {
        TFormSetupBal window;
        EXPECT_EQ(window.cmbBalanca->currentText(), QStringLiteral("balToledo"));
        EXPECT_EQ(window.cmbBaudRate->currentText(), QStringLiteral("2400"));
        EXPECT_EQ(window.cmbParity->currentText(), QStringLiteral("even"));
        EXPECT_EQ(window.cmbStopBits->currentText(), QStringLiteral("s2"));
        EXPECT_EQ(window.cmbHandShaking->currentText(), QStringLiteral("XON/XOFF"));
        EXPECT_EQ(window.cmbPortaSerial->currentText(), QStringLiteral("/dev/ttyUSB0"));
        EXPECT_EQ(window.CurrentSettings().port, QStringLiteral("/dev/ttyUSB0"));
        // A port of the list is saved with its position too.
        window.cmbPortaSerial->setCurrentIndex(2);
        ASSERT_TRUE(window.SpeedButton6Click());
    }
    const QStringList lines = QString::fromLatin1(root.readBytes("Balanca.INI")).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(12), QStringLiteral("COM3"));
    EXPECT_EQ(lines.value(13), QStringLiteral("2"));

    // An older file with positions only, some of them not numbers.
    root.writeBytes("Balanca.INI", "x\r\nx\r\nx\r\nx\r\nx\r\nx\r\n2\r\nabc\r\n\r\n1\r\n9\r\n3\r\n\r\n4\r\n");
    TFormSetupBal window;
    EXPECT_EQ(window.cmbBalanca->currentText(), QStringLiteral("balToledo"));
    EXPECT_EQ(window.cmbBaudRate->currentText(), QStringLiteral("9600"));
    EXPECT_EQ(window.cmbDataBits->currentText(), QStringLiteral("8"));
    EXPECT_EQ(window.cmbParity->currentText(), QStringLiteral("odd"));
    EXPECT_EQ(window.cmbStopBits->currentText(), QStringLiteral("s1"));
    EXPECT_EQ(window.cmbHandShaking->currentText(), QStringLiteral("DTR/DSR"));
    EXPECT_EQ(window.cmbPortaSerial->currentText(), QStringLiteral("COM5"));
}

TEST(ScaleDriverTest, AnswerFieldsAndPortNames) {
    struct Case {
        int model;
        QByteArray field;
        double weight;
    };
    // Filizola wants exactly five digits, so "1250" and "1,250" are unreadable. Toledo takes six
    // digits or a point decimal, and refuses letters or an empty field; "NNNNN" is negative for
    // both.
    const Case cases[] = {
        {scale::kModelFilizola, "01250", 1.25},   {scale::kModelFilizola, "1250", scale::kUnreadable},
        {scale::kModelFilizola, "1,250", scale::kUnreadable},
        {scale::kModelFilizola, "NNNNN", scale::kNegative}, {scale::kModelToledo, "001250", 1.25},
        {scale::kModelToledo, "1.250", 1.25},     {scale::kModelToledo, "NNNNN", scale::kNegative},
        {scale::kModelToledo, "12a45", scale::kUnreadable}, {scale::kModelToledo, "", scale::kUnreadable},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(scale::ParseWeightField(c.model, c.field), c.weight) << c.field.toStdString();
    // "COMn" in any case maps to /dev/ttyS(n-1) and spaces are trimmed, but "COM12" comes back
    // unchanged.
    EXPECT_EQ(scale::SerialDevicePath(QStringLiteral("com3")), QStringLiteral("/dev/ttyS2"));
    EXPECT_EQ(scale::SerialDevicePath(QStringLiteral(" /dev/ttyUSB0 ")), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(scale::SerialDevicePath(QStringLiteral("COM12")), QStringLiteral("COM12"));
    EXPECT_EQ(scale::ModelNames().size(), 33);
    // Zero and negatives give "0"; other values get three decimals with a comma, 1.2 giving
    // "1,200".
    EXPECT_EQ(TFormSetupBal::QuantityText(0), QStringLiteral("0"));
    EXPECT_EQ(TFormSetupBal::QuantityText(-10), QStringLiteral("0"));
    EXPECT_EQ(TFormSetupBal::QuantityText(1.2), QStringLiteral("1,200"));
}

} // namespace

// The scale-label layout window against a real database.
TEST(ScaleLabelTest, LayoutAndUseAreReadAndStored) {
    TestDatabase db;
    // Seeds the company row so the window's loaded position and flag can be checked.
    db.exec("update EMPRESA set CONFIGBALANCA = ?, USARBALANCA = ?", {3, "N"});
    {
        TFormSConfBal w;
        EXPECT_EQ(w.ItemIndex(), 3);
        EXPECT_EQ(w.Edit1->text(), QStringLiteral("N"));
        EXPECT_EQ(w.RadioItems->button(0)->text(), QStringLiteral("ICCCCVVVVVVVD  (codigo 4 digiros e valor na etiqueta)"));
        // "Retornar" keeps the row.
        w.SetItemIndex(1);
        // BitBtn2 closes without writing, so the position stays 3 despite SetItemIndex(1).
        w.BitBtn2->click();
    }
    EXPECT_EQ(db.scalar("select CONFIGBALANCA from EMPRESA").toInt(), 3);
    struct Case {
        int position;
        QString typed, stored;
    };
    // The position is stored as set; the flag is stored "N" only for "n", and "S" for anything
    // else, empty included.
    const Case cases[] = {{5, "s", "S"}, {0, "n", "N"}, {2, "x", "S"}, {4, "", "S"}};
    for (const Case &c : cases) {
        TFormSConfBal w;
        w.SetItemIndex(c.position);
        w.Edit1->setText(c.typed);
        ASSERT_TRUE(w.BitBtn1Click());
        EXPECT_EQ(db.scalar("select CONFIGBALANCA from EMPRESA").toInt(), c.position);
        EXPECT_EQ(db.scalar("select USARBALANCA from EMPRESA").toString(), c.stored);
    }
    // With both columns null the window loads no position (-1) and the flag "S".
    db.exec("update EMPRESA set CONFIGBALANCA = null, USARBALANCA = null");
    TFormSConfBal w;
    EXPECT_EQ(w.ItemIndex(), -1);
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("S"));
}
