/*
 * Builds and drives a frameless scale dialog whose lists hold the serial settings handed to a
 * ScaleDriver, and routes each weight reading into one waiting line edit. The constructor connects
 * the driver's WeightRead signal to ACBrBAL1LePeso, lays out the widgets in BuildWindow, then
 * FormCreate sets defaults and lays the positions stored in the settings file over them.
 * Activating the driver locks the settings panel and enables reading, and deactivating reverses
 * that. RequestWeight and ReleaseWeight let a field claim and give up the reading, and done
 * releases the port and the field whenever the dialog closes. Saving writes fourteen lines that
 * FormCreate reads back by index.
 */
#include "orders/SetupBalanca.h"

#include "shell/Messages.h"
#include "platform/DataPaths.h"
#include "platform/LineFile.h"
#include "platform/NumberText.h"
#include "shell/FormKit.h"
#include "shell/LayoutHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFrame>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QUrl>

// A QPointer turns null when the dialog is destroyed, for example together with its owner, so
// EnsureScaleWindow then builds a fresh one.
QPointer<TFormSetupBal> FormSetupBal;

TFormSetupBal *EnsureScaleWindow(QWidget *owner) {
    if (!FormSetupBal)
        FormSetupBal = new TFormSetupBal(owner);
    return FormSetupBal;
}

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 470;
constexpr int kTitleHeight = 41;

// A whole number, or nothing when the text is not one.
bool ToInt(const QString &text, int *value) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // On failure the caller's value is left untouched, so a default set before the call still
    // stands.
    if (ok)
        *value = v;
    return ok;
}

// Editable is set before the items are added, and only the port list asks for it.
QComboBox *List(QWidget *parent, const char *name, const QStringList &items, const QRect &geometry,
                bool editable = false) {
    auto *box = Child<QComboBox>(parent, name, geometry);
    box->setEditable(editable);
    box->addItems(items);
    return box;
}

} // namespace

QString TFormSetupBal::SettingsFile() { return paths::RootFile(QStringLiteral("Balanca.INI")); }

// Saved positions index these lists, so reordering or inserting entries changes what an existing
// settings file selects.
const QStringList &TFormSetupBal::BaudRates() {
    static const QStringList l = {"110", "300", "600", "1200", "2400", "4800",
                                  "9600", "14400", "19200", "38400", "56000", "57600"};
    return l;
}
const QStringList &TFormSetupBal::DataBitsList() {
    static const QStringList l = {"5", "6", "7", "8"};
    return l;
}
const QStringList &TFormSetupBal::Parities() {
    static const QStringList l = {"none", "odd", "even", "mark", "space"};
    return l;
}
const QStringList &TFormSetupBal::StopBitsList() {
    static const QStringList l = {"s1", "s1,5", "s2", ""};
    return l;
}
const QStringList &TFormSetupBal::HandShakes() {
    static const QStringList l = {"Nenhum", "XON/XOFF", "RTS/CTS", "DTR/DSR"};
    return l;
}
const QStringList &TFormSetupBal::Ports() {
    static const QStringList l = {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"};
    return l;
}

// Any weight at or below zero, including the driver's negative codes, is written with the
// whole-number pattern from 0, so a field never shows a negative code.
QString TFormSetupBal::QuantityText(double weight) {
    return weight > 0 ? FormatFloat(QStringLiteral("##0.000"), weight) : FormatFloat(QStringLiteral("##0"), 0);
}

// Each character is followed by a blank, e.g. raw "12" plus a carriage return renders as "1 2 #13
// ", and a double quote renders as "#34 ".
QString TFormSetupBal::RenderAnswer(const QString &raw) {
    QString out;
    for (const QChar c : raw) {
        const ushort u = c.unicode();
        // Only printable ASCII passes as itself, minus the three quote characters, which are shown
        // by their codes.
        const bool printable = u >= 0x20 && u <= 0x7E && u != '"' && u != '\'' && u != '`';
        if (printable)
            out += c;
        else
            out += QLatin1Char('#') + QString::number(u);
        out += QLatin1Char(' ');
    }
    return out;
}

// The driver must exist before FormCreate, which sets its monitoring, and the widgets must exist
// before FormCreate fills them.
TFormSetupBal::TFormSetupBal(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormSetupBal"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(kWidth, kHeight);
    ACBrBAL1 = new ScaleDriver(this);
    ACBrBAL1->setObjectName(QStringLiteral("ACBrBAL1"));
    connect(ACBrBAL1, &ScaleDriver::WeightRead, this,
            [this](double weight, const QString &raw) { ACBrBAL1LePeso(weight, raw); });
    BuildWindow();
    FormCreate();
}

TFormSetupBal::~TFormSetupBal() = default;

void TFormSetupBal::BuildWindow() {
    Panel1 = Child<QFrame>(this, "Panel1", rect());
    Panel2 = TitleBar(Panel1, "Panel2", QStringLiteral("Cominucação da Balança (Serial)"),
                      TitleBarRect(size(), kTitleHeight));
    BtnFechar = MakeButton<QToolButton>(Panel2, "BtnFechar", QString(),
                                        QRect(Panel2->width() - 36, 6, 30, 30), "window-close");
    // reject() goes through done(), so closing from the title bar also releases the port.
    connect(BtnFechar, &QToolButton::clicked, this, [this] { reject(); });
    Panel3 = Child<QFrame>(Panel1, "Panel3", ContentRect(size(), kTitleHeight));
    const QFont font = PixelFont(13);
    Panel3->setFont(font);

    PanelConfig = Child<QFrame>(Panel3, "PanelConfig", QRect(8, 8, 300, 300));
    int y = 4;
    // Each call places a label and returns the field rectangle beside it, then moves 30 pixels
    // down: fields sit at y 4, 34, 64 and so on, the ninth at 244.
    auto row = [&](const char *labelName, const QString &caption) {
        MakeLabel(PanelConfig, labelName, caption, QRect(4, y + 3, 100, 20));
        const QRect field(108, y, 186, 24);
        y += 30;
        return field;
    };
    cmbBalanca = List(PanelConfig, "cmbBalanca", scale::ModelNames(), row("Label1", QStringLiteral("Balanca")));
    cmbPortaSerial = List(PanelConfig, "cmbPortaSerial", Ports(), row("Label2", QStringLiteral("Porta Serial")), true);
    cmbBaudRate = List(PanelConfig, "cmbBaudRate", BaudRates(), row("Label3", QStringLiteral("Baud rate")));
    cmbDataBits = List(PanelConfig, "cmbDataBits", DataBitsList(), row("Label4", QStringLiteral("Data Bits")));
    cmbParity = List(PanelConfig, "cmbParity", Parities(), row("Label5", QStringLiteral("Parity")));
    cmbStopBits = List(PanelConfig, "cmbStopBits", StopBitsList(), row("Label6", QStringLiteral("Stop Bits")));
    cmbHandShaking = List(PanelConfig, "cmbHandShaking", HandShakes(), row("Label7", QStringLiteral("Handshaking")));
    edtTimeOut = Child<QLineEdit>(PanelConfig, "edtTimeOut", row("Label8", QStringLiteral("TimeOut")));
    // Digits only, and empty is allowed; btnLerPesoClick turns empty text into 2000.
    edtTimeOut->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtTimeOut));
    const QRect logRect = row("Label9", QStringLiteral("Arq.Log:"));
    // The log field is 30 pixels narrower so the browse button fits at its right end inside the
    // same row.
    edLog = Child<QLineEdit>(PanelConfig, "edLog", logRect.adjusted(0, 0, -30, 0));
    SbArqLog = MakeButton<QToolButton>(PanelConfig, "SbArqLog", QStringLiteral("..."),
                                       QRect(logRect.right() - 26, logRect.y(), 26, 24));
    connect(SbArqLog, &QToolButton::clicked, this, [this] { SbArqLogClick(); });

    chbMonitorar = Child<QCheckBox>(Panel3, "chbMonitorar", QRect(12, 316, 200, 22));
    chbMonitorar->setText(QStringLiteral("Monitorar a Balança"));
    // Monitoring follows the box at once, including the state change FormCreate makes.
    connect(chbMonitorar, &QCheckBox::toggled, this, [this] { chbMonitorarClick(); });

    MakeLabel(Panel3, "Label10", QStringLiteral("Ultimo Peso Lido:"), QRect(320, 12, 130, 22));
    sttPeso = MakeLabel(Panel3, "sttPeso", QString(), QRect(452, 8, 150, 30));
    sttPeso->setFont(PixelFont(22, true));
    MakeLabel(Panel3, "Label11", QStringLiteral("Ultima Resposta"), QRect(320, 46, 130, 22));
    sttResposta = MakeLabel(Panel3, "sttResposta", QString(), QRect(320, 68, 290, 22));
    MakeLabel(Panel3, "Label12", QStringLiteral("Mensagem"), QRect(320, 98, 130, 22));
    Memo1 = Child<QPlainTextEdit>(Panel3, "Memo1", QRect(320, 120, 290, 120));
    Memo1->setReadOnly(true);

    btnConectar = MakeButton<QPushButton>(Panel3, "btnConectar", QStringLiteral("Ativar"),
                                          QRect(320, 250, 92, 30), "media-playback-start");
    btnLerPeso = MakeButton<QPushButton>(Panel3, "btnLerPeso", QStringLiteral("Ler Peso"),
                                         QRect(418, 250, 92, 30), "go-down");
    btnDesconectar = MakeButton<QPushButton>(Panel3, "btnDesconectar", QStringLiteral("Desativar"),
                                             QRect(516, 250, 92, 30), "media-playback-stop");
    SpeedButton6 = MakeButton<QToolButton>(Panel3, "SpeedButton6", QStringLiteral("Confirmar e Salvar"),
                                           QRect(320, 320, 288, 36), "document-save");
    SpeedButton6->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(btnConectar, &QPushButton::clicked, this, [this] { btnConectarClick(); });
    connect(btnLerPeso, &QPushButton::clicked, this, [this] { btnLerPesoClick(); });
    connect(btnDesconectar, &QPushButton::clicked, this, [this] { btnDesconectarClick(); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
}

void TFormSetupBal::FormCreate() {
    // Defaults come first; any entry that is missing or invalid in the file leaves its default in
    // place.
    cmbBalanca->setCurrentIndex(0);
    cmbPortaSerial->setCurrentIndex(0);
    cmbBaudRate->setCurrentIndex(BaudRates().indexOf(QStringLiteral("9600")));
    cmbDataBits->setCurrentIndex(DataBitsList().indexOf(QStringLiteral("8")));
    cmbParity->setCurrentIndex(0);
    cmbStopBits->setCurrentIndex(0);
    cmbHandShaking->setCurrentIndex(0);
    edtTimeOut->setText(QStringLiteral("2000"));
    edLog->setText(QStringLiteral("BalLog.txt"));
    btnLerPeso->setEnabled(false);
    btnDesconectar->setEnabled(false);

    const QString file = SettingsFile();
    if (settings::Exists(file)) {
        const QStringList lines = settings::ReadLines(file);
        // Lines beyond the end of the file read as empty text, which ToInt rejects.
        auto line = [&](int k) { return k < lines.size() ? lines.at(k) : QString(); };
        auto select = [&](QComboBox *box, int k) {
            int position = 0;
            // -1 is accepted, so a list saved with nothing selected is restored with nothing
            // selected.
            if (ToInt(line(k), &position) && position >= -1 && position < box->count())
                box->setCurrentIndex(position);
        };
        select(cmbBalanca, 6);
        select(cmbBaudRate, 7);
        select(cmbDataBits, 8);
        select(cmbParity, 9);
        select(cmbStopBits, 10);
        select(cmbHandShaking, 11);
        // The port as it was saved: a name typed by hand (COM12, /dev/ttyUSB0)
        // has no position in the list and is kept by its text.
        const QString port = line(12).trimmed();
        int position = 0;
        if (!port.isEmpty()) {
            // A name that is not in the list gives -1, which clears the selection, and the typed
            // text is then put back, e.g. a saved COM12.
            const int index = cmbPortaSerial->findText(port);
            cmbPortaSerial->setCurrentIndex(index);
            if (index < 0)
                cmbPortaSerial->setEditText(port);
        } else if (ToInt(line(13), &position) && position >= 0 && position < cmbPortaSerial->count()) {
            cmbPortaSerial->setCurrentIndex(position);
        }
    }
    chbMonitorar->setChecked(true);
    ACBrBAL1->SetMonitoring(true);
}

void TFormSetupBal::showEvent(QShowEvent *event) {
    // Theme and centring are applied on every show, not once.
    QDialog::showEvent(event);
    FormShow();
}

void TFormSetupBal::FormShow() {
    ApplyTheme(Panel1, {Panel3}, Panel2);
    CenterOnMainWindow(this);
}

// Model, handshake, parity and stop bits go out as list positions, while baud and data bits are
// parsed from their text and the port goes out as typed.
scale::Settings TFormSetupBal::CurrentSettings() const {
    scale::Settings s;
    s.model = cmbBalanca->currentIndex();
    s.handshake = cmbHandShaking->currentIndex();
    s.parity = cmbParity->currentIndex();
    s.stopBits = cmbStopBits->currentIndex();
    s.dataBits = cmbDataBits->currentText().toInt();
    s.baud = cmbBaudRate->currentText().toInt();
    s.port = cmbPortaSerial->currentText();
    // An empty log name means no log; any other name is resolved through paths::ProgramFile.
    s.logFile = edLog->text().trimmed().isEmpty() ? QString() : paths::ProgramFile(edLog->text().trimmed());
    return s;
}

void TFormSetupBal::ShowError(const QString &text) {
    msg::Box(msg::Icon::Critical, QStringLiteral("Balança"), text, this);
}

bool TFormSetupBal::btnConectarClick() {
    // An active driver is restarted so the current settings take effect; RequestWeight comes
    // through here on every request.
    if (ACBrBAL1->IsActive())
        ACBrBAL1->Deactivate();
    QString error;
    // On failure the buttons and the panel keep their current state.
    if (!ACBrBAL1->Activate(CurrentSettings(), &error)) {
        ShowError(error);
        return false;
    }
    btnConectar->setEnabled(false);
    // The panel stays locked while the driver runs, so the controls match the active settings.
    PanelConfig->setEnabled(false);
    btnDesconectar->setEnabled(true);
    btnLerPeso->setEnabled(true);
    return true;
}

void TFormSetupBal::btnLerPesoClick() {
    // Empty, non-numeric, zero or negative text falls back to 2000 ms, e.g. "0" gives 2000.
    int timeout = 2000;
    if (!ToInt(edtTimeOut->text(), &timeout) || timeout <= 0)
        timeout = 2000;
    // The result comes back through the WeightRead signal into ACBrBAL1LePeso.
    ACBrBAL1->ReadWeight(timeout);
}

void TFormSetupBal::btnDesconectarClick() {
    ACBrBAL1->Deactivate();
    btnConectar->setEnabled(true);
    PanelConfig->setEnabled(true);
    btnDesconectar->setEnabled(false);
    btnLerPeso->setEnabled(false);
}

void TFormSetupBal::chbMonitorarClick() { ACBrBAL1->SetMonitoring(chbMonitorar->isChecked()); }

bool TFormSetupBal::RequestWeight(QLineEdit *target) {
    // The target is recorded even when activation then fails; a matching ReleaseWeight clears it.
    target_ = target;
    // A null target is allowed, and the reading then reaches only the dialog's displays.
    if (target)
        target->setText(QStringLiteral("0"));
    if (!btnConectarClick())
        return false;
    btnLerPesoClick();
    return true;
}

void TFormSetupBal::ReleaseWeight(QLineEdit *target) {
    // A release from any field other than the current target leaves both the target and the port
    // alone.
    if (target_ != target)
        return;
    target_ = nullptr;
    btnDesconectarClick();
}

void TFormSetupBal::ACBrBAL1LePeso(double weight, const QString &raw) {
    // The displays show every reading, whether or not a field is waiting.
    sttPeso->setText(FormatFloat(QStringLiteral("##0.000"), weight));
    sttResposta->setText(RenderAnswer(raw));
    // Only the field that asked receives the reading.
    if (QLineEdit *field = target_.data(); field && !field->isHidden()) {
        field->setText(QuantityText(weight));
        field->setFocus();
    }
    if (weight > 0) {
        Memo1->setPlainText(QStringLiteral("Leitura OK !"));
        return;
    }
    // The driver's last weight, truncated to an int, picks the message; a value not listed here
    // leaves the message box as it was.
    switch (static_cast<int>(ACBrBAL1->LastWeight())) {
    case -10: Memo1->setPlainText(QStringLiteral("Sobrepeso !")); break;
    case -2: Memo1->setPlainText(QStringLiteral("Peso Negativo !")); break;
    case -1: Memo1->setPlainText(QStringLiteral("Peso Instavel ! \nTente Nova Leitura")); break;
    case 0: Memo1->setPlainText(QStringLiteral("TimeOut !\nColoque o produto sobre a Balança!")); break;
    default: break;
    }
}

bool TFormSetupBal::SpeedButton6Click() {
    // A list with nothing selected is saved as -1.
    auto position = [](const QComboBox *box) { return QString::number(box->currentIndex()); };
    const QString port = cmbPortaSerial->currentText();
    // FormCreate depends on this order: texts at 0 to 5, positions at 6 to 11, the port text at
    // 12, and at 13 the port's list position, which is -1 for a typed name.
    const QStringList lines = {cmbBalanca->currentText(),     cmbBaudRate->currentText(),
                               cmbDataBits->currentText(),    cmbParity->currentText(),
                               cmbStopBits->currentText(),    cmbHandShaking->currentText(),
                               position(cmbBalanca),          position(cmbBaudRate),
                               position(cmbDataBits),         position(cmbParity),
                               position(cmbStopBits),         position(cmbHandShaking),
                               port,                          QString::number(cmbPortaSerial->findText(port))};
    QString error;
    // If the file cannot be written, the dialog stays open with the error shown.
    if (!settings::WriteLines(SettingsFile(), lines, &error)) {
        ShowError(error);
        return false;
    }
    accept();
    return true;
}

void TFormSetupBal::SbArqLogClick() {
    // Opens the log file through the desktop's default handler, with the name resolved as
    // CurrentSettings resolves it.
    QDesktopServices::openUrl(QUrl::fromLocalFile(paths::ProgramFile(edLog->text().trimmed())));
}

// Every way of closing (accept, reject, Escape or the close button) passes through here.
void TFormSetupBal::done(int result) {
    // Closing the window lets go of the port.
    if (ACBrBAL1->IsActive())
        btnDesconectarClick();
    // Cleared so that later readings cannot write into a field that asked before the close.
    target_ = nullptr;
    QDialog::done(result);
}
