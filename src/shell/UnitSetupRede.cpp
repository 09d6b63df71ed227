/*
 * Runs the network-setup dialog, where the user picks terminal or server and, for a terminal,
 * types the server's IPv4 address. FormCreate reads the settings file, checks one radio button and
 * calls ApplyMode. ApplyMode sets the address field, its look and the help texts for the checked
 * mode, and runs again on each radio click. FTerminalIP holds the last terminal address, so
 * switching to "Servidor" and back brings it back instead of leaving 127.0.0.1. btnSaveClick
 * checks and normalises the address, writes the address and the flag as two lines, then accepts
 * the dialog and calls TerminateProgram.
 */
#include "shell/Messages.h"
#include "shell/UnitSetupRede.h"

#include "platform/DataPaths.h"
#include "platform/LineFile.h"
#include "shell/EnterRule.h"
#include "shell/EscapeRule.h"
#include "shell/FormKit.h"
#include "shell/LayoutHelpers.h"
#include "shell/SettingsFiles.h"
#include "shell/Startup.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>

namespace {

constexpr int kWidth = 560;
constexpr int kHeight = 480;
constexpr int kTitleHeight = 41;

const QString kLocalAddress = QStringLiteral("127.0.0.1");
const QString kBoxTitle = QStringLiteral("Configuração de rede");

// Every message of this dialog goes out under the same title.
void Box(QWidget *parent, msg::Icon icon, const QString &text) { msg::Box(icon, kBoxTitle, text, parent); }

// The address field's background: the window colour while it can be typed
// in, the button face while it is locked.
void PaintField(QLineEdit *field, bool enabled) {
    // The colour comes from the application palette, not the field's own, so repeated calls do not
    // depend on an earlier call. Base is set in all three colour groups so the disabled field
    // shows the button face whatever the style's disabled palette is.
    QPalette palette = field->palette();
    const QPalette system = QApplication::palette();
    const QColor colour = enabled ? system.color(QPalette::Active, QPalette::Base)
                                  : system.color(QPalette::Active, QPalette::Button);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, colour);
    field->setPalette(palette);
}

} // namespace

QString TFormSetupRede::NormalIPv4(const QString &text) {
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return QString();
    QStringList normal;
    for (const QString &part : parts) {
        if (part.isEmpty())
            return QString();
        int value = 0;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return QString();
            value = value * 10 + (c.unicode() - '0');
            // Checked after each digit, so a long run of digits is rejected before int can
            // overflow; "256" reaches 25 and then 256, and is refused.
            if (value > 255)
                return QString();
        }
        normal << QString::number(value);
    }
    return normal.join(QLatin1Char('.'));
}

QString TFormSetupRede::SettingsFile() { return setupredeini::Path(); }

// BuildWindow must run first, because FormCreate sets the radio buttons and the address field it
// creates.
TFormSetupRede::TFormSetupRede(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormSetupRede"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(kWidth, kHeight);
    BuildWindow();
    FormCreate();
}

void TFormSetupRede::BuildWindow() {
    pnlBorder = Child<QFrame>(this, "pnlBorder", rect());
    pnlHeader = TitleBar(pnlBorder, "pnlHeader", QStringLiteral("CONFIGURACAO DE REDE"),
                         TitleBarRect(size(), kTitleHeight));
    pnlContent = Child<QFrame>(pnlBorder, "pnlContent", ContentRect(size(), kTitleHeight));
    // Content width less a 20 px margin on each side; every row below is laid out on it.
    const int inner = pnlContent->width() - 40;

    lblDescription = MakeLabel(pnlContent, "lblDescription",
                               QStringLiteral("Escolha como este computador será usado. Em um terminal, "
                                              "informe o endereço do computador servidor."),
                               QRect(20, 12, inner, 40));
    lblDescription->setWordWrap(true);
    lblDescription->setFont(PixelFont(14));

    rgComputerType = Child<QGroupBox>(pnlContent, "rgComputerType", QRect(20, 60, inner, 62));
    rgComputerType->setTitle(QStringLiteral("Este computador é:"));
    rgComputerType->setFont(PixelFont(14, true));
    rbTerminal = MakeButton<QRadioButton>(rgComputerType, "rbTerminal", QStringLiteral("Terminal"),
                                          QRect(16, 28, 200, 24));
    rbServer = MakeButton<QRadioButton>(rgComputerType, "rbServer", QStringLiteral("Servidor"),
                                        QRect(inner / 2, 28, 200, 24));
    // The ids 0 and 1 are what ComputerTypeIndex answers. With no button checked, checkedId gives
    // -1, which ApplyMode and btnSaveClick treat like the server.
    computerTypes_ = new QButtonGroup(this);
    computerTypes_->addButton(rbTerminal, 0);
    computerTypes_->addButton(rbServer, 1);

    lblServerIP = MakeLabel(pnlContent, "lblServerIP", QStringLiteral("IPv4 do computador servidor"),
                            QRect(20, 134, inner, 20));
    lblServerIP->setFont(PixelFont(14, true));
    edtServerIP = Child<QLineEdit>(pnlContent, "edtServerIP", QRect(20, 156, 220, 28));
    edtServerIP->setFont(PixelFont(16));
    edtServerIP->setMaxLength(15);
    // Digits and dots only; editing keys are not text and pass.
    edtServerIP->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edtServerIP));
    lblServerIP->setBuddy(edtServerIP);
    lblIPHint = MakeLabel(pnlContent, "lblIPHint", QString(), QRect(252, 160, inner - 232, 20));
    lblIPHint->setFont(PixelFont(13));

    pnlModeInfo = Child<QFrame>(pnlContent, "pnlModeInfo", QRect(20, 200, inner, 124));
    pnlModeInfo->setFrameShape(QFrame::StyledPanel);
    lblModeInfoTitle = MakeLabel(pnlModeInfo, "lblModeInfoTitle", QString(), QRect(12, 10, inner - 24, 22));
    lblModeInfoTitle->setFont(PixelFont(15, true));
    lblModeInfo = MakeLabel(pnlModeInfo, "lblModeInfo", QString(), QRect(12, 38, inner - 24, 78));
    lblModeInfo->setFont(PixelFont(14));
    lblModeInfo->setWordWrap(true);
    lblModeInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    btnSave = MakeButton<QPushButton>(pnlContent, "btnSave", QStringLiteral("SALVAR CONFIGURAÇÃO"),
                                      QRect(20, 346, inner / 2 - 8, 48), "document-save");
    EnterPresses(btnSave);
    btnCancel = MakeButton<QPushButton>(pnlContent, "btnCancel", QStringLiteral("VOLTAR"),
                                        QRect(20 + inner / 2 + 8, 346, inner / 2 - 8, 48), "go-previous");
    // Without auto-default, focusing VOLTAR does not make it the default button, so Enter keeps
    // going to the save button.
    btnCancel->setAutoDefault(false);
    EscapePresses(btnCancel);
    for (QPushButton *b : {btnSave, btnCancel})
        b->setFont(PixelFont(14, true));

    setTabOrder(rbTerminal, rbServer);
    setTabOrder(rbServer, edtServerIP);
    setTabOrder(edtServerIP, btnSave);
    setTabOrder(btnSave, btnCancel);

    // idClicked fires only on user clicks, not on setChecked, which is why FormCreate calls
    // ApplyMode itself.
    connect(computerTypes_, &QButtonGroup::idClicked, this, [this] { rgComputerTypeClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    // Esc presses "VOLTAR": it closes without saving.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TFormSetupRede::ComputerTypeIndex() const { return computerTypes_->checkedId(); }

void TFormSetupRede::FormCreate() {
    FTerminalIP.clear();
    QString address;
    bool server = true;

    const QString file = SettingsFile();
    const QFileInfo info(file);
    if (info.exists()) {
        // The file is opened only to test that it can be read, so the unreadable case can be told
        // apart and warned about before settings::ReadLines is used.
        QFile probe(file);
        if (info.isFile() && probe.open(QIODevice::ReadOnly)) {
            probe.close();
            const QStringList lines = settings::ReadLines(file);
            server = false;
            if (lines.size() > setupredeini::ServerAddress)
                address = lines.at(setupredeini::ServerAddress).trimmed();
            if (lines.size() > setupredeini::Remote)
                server = lines.at(setupredeini::Remote).trimmed() == QLatin1String("1");
        } else {
            address.clear();
            server = true;
            Box(this, msg::Icon::Warning,
                QStringLiteral("Não foi possível ler a configuração de rede.\n\n"
                               "O arquivo %1 não pode ser aberto para leitura.\n\n"
                               "A configuração padrão de servidor será exibida.")
                    .arg(QDir::toNativeSeparators(file)));
        }
    }

    if (server) {
        rbServer->setChecked(true);
        edtServerIP->setText(kLocalAddress);
    } else {
        rbTerminal->setChecked(true);
        FTerminalIP = address;
        edtServerIP->setText(address);
    }
    ApplyMode();
}

void TFormSetupRede::ApplyMode() {
    const QString typed = edtServerIP->text().trimmed();
    if (ComputerTypeIndex() == 0) {
        if (typed.compare(kLocalAddress, Qt::CaseInsensitive) == 0)
            edtServerIP->setText(FTerminalIP);
        lblModeInfoTitle->setText(QStringLiteral("Computador terminal"));
        lblModeInfo->setText(QStringLiteral("Informe o IPv4 do computador servidor na rede local. O servidor "
                                            "deve estar ligado e acessível por este terminal."));
        lblIPHint->setText(QStringLiteral("Exemplo: 192.168.1.10"));
        edtServerIP->setEnabled(true);
        lblServerIP->setEnabled(true);
        PaintField(edtServerIP, true);
    } else {
        // An empty field also lands here and clears FTerminalIP; only the exact local address is
        // left out.
        if (typed != kLocalAddress)
            FTerminalIP = typed;
        edtServerIP->setText(kLocalAddress);
        lblModeInfoTitle->setText(QStringLiteral("Computador servidor"));
        lblModeInfo->setText(QStringLiteral("O endereço local será usado automaticamente. Verifique se o Firebird "
                                            "está instalado e se a porta TCP 3050 está liberada no Firewall do "
                                            "Windows."));
        lblIPHint->setText(QStringLiteral("Endereço local definido automaticamente."));
        edtServerIP->setEnabled(false);
        lblServerIP->setEnabled(false);
        PaintField(edtServerIP, false);
    }
}

void TFormSetupRede::rgComputerTypeClick() {
    ApplyMode();
    // Selecting the whole address lets typing replace it at once. Nothing is focused for server
    // mode, where the field is locked.
    if (edtServerIP->isEnabled() && isVisible())
        SelectAddress();
}

void TFormSetupRede::SelectAddress() {
    edtServerIP->setFocus(Qt::OtherFocusReason);
    edtServerIP->selectAll();
}

void TFormSetupRede::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

// Runs on every show, after the base show event. The focus goes to the address in terminal mode,
// and to the save button in server mode, where the field is disabled.
void TFormSetupRede::FormShow() {
    ApplyTheme(pnlBorder, {pnlContent, pnlModeInfo}, pnlHeader);
    CenterOnScreen(this);
    if (edtServerIP->isEnabled())
        SelectAddress();
    else
        btnSave->setFocus(Qt::OtherFocusReason);
}

void TFormSetupRede::Warn(const QString &text) {
    Box(this, msg::Icon::Warning, text);
    // After the message, the address goes back into focus with its text selected, so it can be
    // retyped.
    SelectAddress();
}

bool TFormSetupRede::btnSaveClick() {
    QString address = kLocalAddress;
    QString flag = QStringLiteral("1");
    if (ComputerTypeIndex() == 0) {
        flag = QStringLiteral("0");
        const QString typed = edtServerIP->text().trimmed();
        if (typed.isEmpty()) {
            Warn(QStringLiteral("Informe o endereço IPv4 do computador servidor."));
            return false;
        }
        address = NormalIPv4(typed);
        if (address.isEmpty()) {
            Warn(QStringLiteral("O endereço informado não é um IPv4 válido.\n"
                                "Use quatro números entre 0 e 255, por exemplo: 192.168.1.10."));
            return false;
        }
        // Judged in normal form, so that 127.000.0.1 or 000.0.0.0 do not slip through.
        if (address.startsWith(QLatin1String("127.")) || address == QLatin1String("0.0.0.0") ||
            address == QLatin1String("255.255.255.255")) {
            Warn(QStringLiteral("Esse endereço aponta para o próprio terminal.\n"
                                "Informe o IPv4 do computador servidor na rede local."));
            return false;
        }
        edtServerIP->setText(address);
        FTerminalIP = address;
    }

    const QString file = SettingsFile();
    const QString folder = QFileInfo(file).absolutePath();
    QString error;
    // mkpath also answers true when the folder already exists. When it fails, no write is tried;
    // otherwise WriteLines fills error on failure. The lines go in the order FormCreate reads
    // them: address, then flag.
    if (!QDir().mkpath(folder))
        error = QStringLiteral("Não foi possível criar a pasta de configuração %1.").arg(QDir::toNativeSeparators(folder));
    else
        settings::WriteLines(file, {address, flag}, &error);
    if (!error.isEmpty()) {
        Box(this, msg::Icon::Critical,
            QStringLiteral("Não foi possível salvar a configuração de rede.\n\n") + error);
        return false;
    }

    Box(this, msg::Icon::Information,
        QStringLiteral("Configuração de rede salva com sucesso.\n"
                       "O sistema será encerrado para aplicar a nova configuração."));
    // The success message is shown before the dialog is accepted and the program ended, so the
    // next start connects with the setting just written.
    accept();
    TerminateProgram();
    return true;
}
