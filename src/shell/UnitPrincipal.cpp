#include "shell/Guarded.h"
#include "shell/UnitPrincipal.h"

#include "shell/SettingsFiles.h"
#include "shell/UnitAcessos.h"

#include "platform/AnsiText.h"
#include "platform/DataPaths.h"
#include "platform/LineFile.h"
#include "platform/NumberText.h"
#include "platform/Ribbon.h"
#include "platform/RoundFrame.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/SchemaUpgrade.h"
#include "shell/Startup.h"
#include "shell/UnSenha.h"
#include "shell/UpgradeNotice.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitConfCor.h"
#include "shell/UnitLogon.h"
#include "shell/UnitMensagem.h"
#include "shell/UnitPrimeiroUsuario.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTime>
#include <QTimer>

namespace {

// Rights that send a user who is not master straight to one window.
constexpr int kDeliveryOnlyRight = 32768;
constexpr int kOrdersOnlyRight = 256;

const char *const kDateInstructions[] = {
    "O formato da data em seu computador",
    "precisa ser corrigido.",
    "O formato correto é DD/MM/AA, ",
    "os passos para resolver esse problema ",
    "são os seguintes:",
    "Iniciar , Configurações , Painel de Controle",
    "selecionar \"opções regionais e de idioma\"",
    "selecionar pesonalizado.. Data.. e selecionar",
    "o formato DD/MM/AA.",
};


PrincipalParts &Parts() {
    static PrincipalParts parts;
    return parts;
}

// The status bar: its height and the widths of its two panels.
constexpr int kStatusBarHeight = 35;
constexpr int kKeyboardPanelWidth = 124;
constexpr int kOperatorPanelWidth = 250;

// A database failure that the start cannot go on from: its message, then the end.
void EndOnDatabaseError(const QString &message) {
    msg::DatabaseError(message);
    TerminateProgram();
}

// A whole number written in decimal digits with an optional sign.
bool ToWholeNumber(const QString &text, int *value) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (ok && value)
        *value = v;
    return ok;
}

} // namespace

QString CentralPicturePath() {
    const QString file = templogoini::Path();
    const QStringList lines = settings::ReadLines(file);
    if (lines.isEmpty())
        return QString();
    const QString name = lines.value(templogoini::Picture).trimmed();
    if (name.isEmpty())
        return QString();
    // A path of this computer is kept; a Windows path lands under the data root.
    if (name.startsWith(QLatin1Char('/')))
        return name;
    return paths::MapPath(name);
}

namespace {

// The picture of the file, turned as its camera data says; null (and the
// reason in *error) when it does not load.
QPixmap LoadPicture(const QString &path, QString *error = nullptr) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull() && error)
        *error = reader.errorString();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

} // namespace

QPixmap CentralPicture() {
    const QString path = CentralPicturePath();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QPixmap();
    return LoadPicture(path);
}

bool ShortDateLooksRight(const QString &dateText) {
    return dateText.size() == 8 && dateText.at(2) == QLatin1Char('/') && dateText.at(5) == QLatin1Char('/');
}

TPrincipal::TPrincipal(QWidget *parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Principal"));
    setWindowTitle(QStringLiteral("Garfio 26 plus"));
    OpensMaximised(this);

    dxRibbon = new Ribbon(this);
    dxRibbon->setObjectName(QStringLiteral("dxRibbon"));
    dxRibbon->setFont(PixelFont(12, false, Face::SegoeUI));
    setMenuWidget(dxRibbon);
    BuildRibbon();

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client_);

    Image1 = new QLabel(client_);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);

    Memo1 = new QPlainTextEdit(client_);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->hide();

    Panel1 = Child<QFrame>(client_, "Panel1", QRect(0, 0, 241, 153));  // centred by PlaceDatePanel
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Memo2 = Child<QPlainTextEdit>(Panel1, "Memo2", QRect(8, 8, 225, 137));
    Memo2->setReadOnly(true);
    QStringList lines;
    for (const char *line : kDateInstructions)
        lines << QString::fromUtf8(line);
    Memo2->setPlainText(lines.join(QLatin1Char('\n')));
    Panel1->hide();

    dxStatusBar1 = new QStatusBar(this);
    dxStatusBar1->setObjectName(QStringLiteral("dxStatusBar1"));
    dxStatusBar1->setFixedHeight(kStatusBarHeight);
    dxStatusBar1->setSizeGripEnabled(false);
    dxStatusBar1->setFont(PixelFont(13, false, Face::SegoeUI));
    setStatusBar(dxStatusBar1);
    dxStatusBar1Panel0 = new QLabel(QStringLiteral("Teclado"), dxStatusBar1);
    dxStatusBar1Panel0->setObjectName(QStringLiteral("dxStatusBar1Panel0"));
    dxStatusBar1Panel0->setFixedWidth(kKeyboardPanelWidth);
    dxStatusBar1Panel1 = new QLabel(QStringLiteral("Usuário:"), dxStatusBar1);
    dxStatusBar1Panel1->setObjectName(QStringLiteral("dxStatusBar1Panel1"));
    dxStatusBar1Panel1->setFixedWidth(kOperatorPanelWidth);
    dxStatusBar1->addWidget(dxStatusBar1Panel0);
    dxStatusBar1->addWidget(dxStatusBar1Panel1);
    PaintStatusBar();
}

// --- The ribbon --------------------------------------------------------------

void TPrincipal::Install(PrincipalParts parts) { Parts() = std::move(parts); }

void TPrincipal::BuildRibbon() {
    commands_ = new CommandRibbon(this);
    commands_->Build(dxRibbon, Parts().commands ? Parts().commands(*this) : std::vector<Command>());
    rbCadastro = dxRibbon->TabPage(4);
    dxRibbon->SetCurrentIndex(0);
    // The ribbon is all the window holds: its tabs and buttons are what Tab
    // and the arrows go through, and the window opens on its tabs.
    dxRibbon->SetInTabOrder(true);
}

const std::vector<Command> &TPrincipal::Commands() const { return commands_->Rows(); }

RibbonButton *TPrincipal::CommandButton(const QString &caption, const QString &tab) const {
    return commands_->Button(commands_->Find(caption, tab));
}

bool TPrincipal::RunCommand(const QString &caption, const QString &tab) {
    return commands_->Click(commands_->Find(caption, tab));
}

int TPrincipal::SetOpener(const QString &caption, std::function<void()> opener, const QString &tab) {
    return commands_->SetOpener(caption, std::move(opener), tab);
}

void TPrincipal::ApplyAccent() {
    if (dxRibbon->SetAccentByName(MenuAccent))
        RibbonAccent = Ribbon::AccentName(dxRibbon->CurrentAccent());
    PaintStatusBar();
}

void TPrincipal::PaintStatusBar() {
    // The status bar wears the ribbon's accent, its texts in white.
    const QColor accent = Ribbon::AccentColor(dxRibbon->CurrentAccent());
    dxStatusBar1->setStyleSheet(QStringLiteral("QStatusBar { background: %1; }"
                                               "QStatusBar::item { border: none; }"
                                               "QLabel { color: white; padding-left: 10px; }")
                                    .arg(accent.name()));
}

void TPrincipal::OpenAppearance() {
    {
        TFormConfCor form(this);
        form.exec();
    }
    ApplyAccent();
}

void TPrincipal::ConfigureTerminal() {
    const QString file = terminalini::Path();
    if (QFileInfo(file).isFile()) {
        const QStringList lines = settings::ReadLines(file);
        Memo1->setPlainText(lines.join(QLatin1Char('\n')));
        TerminalNumber = lines.value(terminalini::TerminalNumber);
    }

    QInputDialog box(this);
    box.setObjectName(QStringLiteral("TerminalBox"));
    box.setWindowTitle(QStringLiteral("Terminal"));
    box.setLabelText(QStringLiteral("Entre com o numero desse terminal"));
    box.setTextValue(TerminalNumber);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QStringLiteral("Cancelar"));
    // Cancelling answers the number shown at first.
    const QString answer = box.exec() == QDialog::Accepted ? box.textValue() : TerminalNumber;

    QString number = TerminalNumber;
    int value = 0;
    if (ToWholeNumber(answer, &value))
        number = FormatFloat(QStringLiteral("00"), value);  // 7 gives 07, 123 stays 123
    if (!ToWholeNumber(number, nullptr))
        number = QStringLiteral("1");
    TerminalNumber = number;

    Memo1->setPlainText(TerminalNumber);
    QString error;
    if (!settings::WriteLines(file, {TerminalNumber}, &error))
        msg::Warn(QStringLiteral("O número do terminal não foi gravado.\n\n") + error);
}

void TPrincipal::ChangeCentralPicture() {
    QFileDialog dialog(this, QStringLiteral("Abrir Imagem"));
    dialog.setObjectName(QStringLiteral("OpenPictureDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Imagens (*.jpg *.jpeg *.png *.bmp *.gif *.ico *.svg)"),
                           QStringLiteral("Todos os arquivos (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();

    // templogo.ini holds windows-1252 text: a name it cannot hold would name
    // another file at the next start.
    if (!ansi::Representable(path)) {
        msg::Warn(QStringLiteral("O nome da imagem contém caracteres que o arquivo de configuração não guarda:\n%1\n\n"
                               "Renomeie o arquivo ou a pasta e escolha a imagem de novo.")
                    .arg(QDir::toNativeSeparators(path)));
        return;
    }
    QString error;
    const QPixmap picture = LoadPicture(path, &error);
    if (picture.isNull()) {
        msg::Warn(QStringLiteral("Não foi possível abrir a imagem\n%1\n\n%2").arg(QDir::toNativeSeparators(path), error));
        return;
    }
    picture_ = picture;
    ShowPicture();

    Memo1->setPlainText(path);
    if (!settings::WriteLines(templogoini::Path(), {path}, &error))
        msg::Warn(QStringLiteral("A imagem não foi gravada para o próximo início.\n\n") + error);
}

void TPrincipal::ResetLoyaltyPoints() {
    if (!msg::Guarded(this, [&] {
            RunSql(QStringLiteral("atualiza"), QStringLiteral("update clientes set fidelidade = '0' "),
                   QStringLiteral("exec"));
        }))
        return;
    msg::Warn(QStringLiteral("     Arquivo Inicializado com Exito!     "));
}

void TPrincipal::ShowBackupRestore() {
    msg::Warn(QStringLiteral("Utilize o Aplicativo instalado\r\njunto com o programa\r\n"
                           "para fazer o Backup e restauração\r\nda base de dados"));
}

TPrincipal::~TPrincipal() = default;

void TPrincipal::FormCreate() {
    // Product and customer rows without a code are left-overs of a register
    // window closed half-way. A failure here leaves them and the start goes on.
    try {
        RunSql(QStringLiteral("atualiza"), QStringLiteral("delete from produtos where codigo is null"),
               QStringLiteral("exec"));
        RunSql(QStringLiteral("atualiza"), QStringLiteral("delete from clientes where codigo is null"),
               QStringLiteral("exec"));
    } catch (const fb::Error &e) {
        StartNotice::Close();
        msg::DatabaseError(QStringLiteral("Não foi possível remover os produtos e clientes sem código.\n\n%1")
                    .arg(e.userMessage()));
    }

    if (dxRibbon->Count() > 4 && dxRibbon->IsTabVisible(4))
        dxRibbon->SetCurrentIndex(4);

    // The schema must be whole before anything reads it: a failed upgrade
    // ends the program with its message. An upgrade that takes a while says
    // so, with its progress, before the login and this window show.
    try {
        UpgradeSchemaWithNotice();
    } catch (const SchemaUpgradeError &e) {
        EndOnDatabaseError(e.userMessage());
        return;
    } catch (const fb::Error &e) {
        EndOnDatabaseError(e.userMessage());
        return;
    }

    // This workstation's number, used as read ("7" stays "7").
    TerminalNumber = QStringLiteral("01");
    const QString terminalFile = terminalini::Path();
    if (QFileInfo(terminalFile).isFile()) {
        const QStringList lines = settings::ReadLines(terminalFile);
        Memo1->setPlainText(lines.join(QLatin1Char('\n')));
        TerminalNumber = lines.value(terminalini::TerminalNumber);
        if (!ToWholeNumber(TerminalNumber, nullptr))
            TerminalNumber = QStringLiteral("01");
    }

    QApplication::setApplicationDisplayName(QStringLiteral("Vizozedevir 26"));
    setWindowTitle(QStringLiteral("Vizozedevir 26"));
    // Dates are always written "dd/mm/yy" by the program's own formatter
    // (NumberText.h), whatever the workstation's regional settings.

    LoadCentralPicture();

    PrinterKind = QStringLiteral("0");
    if (!ShortDateLooksRight(DateToStr(QDate::currentDate()).trimmed())) {
        PlaceDatePanel();
        Panel1->show();
    }

    const QString setupFile = paths::RootFile(QStringLiteral("QUORSETUP.INI"));
    if (QFileInfo(setupFile).isFile()) {
        const QStringList lines = settings::ReadLines(setupFile);
        Memo1->setPlainText(lines.join(QLatin1Char('\n')));
        PrinterKind = lines.value(1);
    }
    NormalPitch = PrinterKind == QLatin1String("1") ? QByteArray("\x1b(s10h") : QByteArray(1, '\x12');

    // The theme: the company row's colours when CorBorda is filled (and all
    // three colours are whole numbers), else the defaults. A database error
    // keeps the defaults; the login then reports it.
    bool themed = false;
    try {
        RunSql(QStringLiteral("pesquisa"), QStringLiteral("select first 1 * from empresa"), QStringLiteral("open"));
        TQuery *q = Logon()->Pesquisa;
        if (!q->Eof() && !q->FieldByName(QStringLiteral("CorBorda")).AsString().trimmed().isEmpty()) {
            int border = 0, background = 0, title = 0;
            if (ToWholeNumber(q->FieldByName(QStringLiteral("CorBorda")).AsString(), &border) &&
                ToWholeNumber(q->FieldByName(QStringLiteral("CorFundo")).AsString(), &background) &&
                ToWholeNumber(q->FieldByName(QStringLiteral("CorTitulo")).AsString(), &title)) {
                BorderColor = border;
                BackgroundColor = background;
                TitleColor = title;
                MenuAccent = q->FieldByName(QStringLiteral("CorMenu")).AsString();
                themed = true;
            }
        }
    } catch (const fb::Error &) {
        themed = false;
    }
    if (!themed) {
        BorderColor = kDefaultThemeColor;
        BackgroundColor = LightenColor(kDefaultThemeColor, 80);
        TitleColor = kDefaultThemeColor;
        MenuAccent = QStringLiteral("rcsaBlue");
    }

    SetControlColor(client_, BackgroundColor);
    dxRibbon->SetAccent(Ribbon::Accent::Blue);
    RibbonAccent = Ribbon::AccentName(Ribbon::Accent::Blue);
    ApplyAccent();

    // Asked to end by the system during the start: nobody logs in.
    if (TerminationRequested()) {
        TerminateProgram();
        return;
    }

    // A new database has no master user yet: the first one is made before
    // anybody can log in.
    try {
        if (EnsureFirstMasterUser() == FirstUserResult::Cancelled && !AnyUserCanLogIn()) {
            TerminateProgram();
            return;
        }
    } catch (const fb::Error &e) {
        EndOnDatabaseError(e.userMessage());
        return;
    }

    {
        TFormProtecao login;
        login.exec();
    }
    if (ProgramTerminated())
        return;  // the login's failure limit ended the program
    OperatorName = LoginName;
    OperatorMaster = LoginMaster;
    if (OperatorName.isEmpty()) {
        TerminateProgram();
        return;
    }
    RestoreLoggedInRights();  // the rights in force start as the operator's own
}

void TPrincipal::LoadCentralPicture() {
    // Any problem (no file, no line, a picture that does not load) leaves the
    // picture as it was.
    const QPixmap picture = CentralPicture();
    if (picture.isNull())
        return;
    picture_ = picture;
    ShowPicture();
}

void TPrincipal::ShowPicture() {
    Image1->setGeometry(client_->rect());
    if (picture_.isNull()) {
        Image1->clear();
        return;
    }
    // Proportional: a picture larger than the area shrinks to fit it.
    const QSize area = client_->size();
    if (picture_.width() > area.width() || picture_.height() > area.height())
        Image1->setPixmap(picture_.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        Image1->setPixmap(picture_);
}

void TPrincipal::PlaceDatePanel() {
    Panel1->move((client_->width() - Panel1->width()) / 2, (client_->height() - Panel1->height()) / 2);
    Panel1->raise();
}

void TPrincipal::resizeEvent(QResizeEvent *event) {
    QMainWindow::resizeEvent(event);
    ShowPicture();
    PlaceDatePanel();
}

void TPrincipal::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    ShowPicture();
    PlaceDatePanel();
    if (!shown_) {
        shown_ = true;
        if (!focusWidget())
            dxRibbon->FocusTabs();
        // After the window is on screen, so that a restricted start's window
        // opens over it.
        QTimer::singleShot(0, this, &TPrincipal::FormShow);
    }
}

void TPrincipal::FormShow() {
    dxStatusBar1Panel1->setText(QStringLiteral("| ") + QStringLiteral("  Operador: ") + OperatorName +
                                QStringLiteral("  ") + QStringLiteral(" | "));

    const bool master = OperatorMaster == QLatin1String("S");
    if (!master && HasRight(CurrentRights, kDeliveryOnlyRight) == QLatin1String("S")) {
        OpenDeliveryDesk();
        TerminateProgram();
    } else if (!master && HasRight(CurrentRights, kOrdersOnlyRight) == QLatin1String("S")) {
        OpenOrderScreen();
        TerminateProgram();
    }
}

void TPrincipal::OpenDeliveryDesk() {
    if (Parts().deliveryDesk) {
        RunAction(QStringLiteral("Delivery"), [this] { Parts().deliveryDesk(this); });
        return;
    }
    msg::Warn(QStringLiteral("Este usuário tem acesso somente ao Delivery, que ainda não está disponível "
                             "nesta versão do sistema.\nO programa será encerrado."));
}

void TPrincipal::OpenOrderScreen() {
    if (Parts().orderScreen) {
        RunAction(QStringLiteral("Vendas Comandas"), [this] { Parts().orderScreen(this); });
        return;
    }
    msg::Warn(QStringLiteral("Este usuário tem acesso somente às Comandas, que ainda não estão disponíveis "
                             "nesta versão do sistema.\nO programa será encerrado."));
}

void TPrincipal::closeEvent(QCloseEvent *event) {
    // Closed by the user: the exit record. A program ended from inside
    // (restricted start, no login) writes none.
    if (!ProgramTerminated())
        FormClose();
    event->accept();
}

void TPrincipal::FormClose() {
    if (exitRecorded_)
        return;
    exitRecorded_ = true;
    const QString when = DateToStr(QDate::currentDate()) + QLatin1Char(' ') + TimeToStr(QTime::currentTime());
    try {
        RunSql(QStringLiteral("atualiza"),
               QStringLiteral("insert into HISTORICO (id,hora,operador,acao) values (GEN_ID(HISTORICO,1),?,?,?)"),
               QStringLiteral("exec"), {when, LoginName, QStringLiteral("Saiu Programa")});
    } catch (const fb::Error &e) {
        msg::Warn(QStringLiteral("Não foi possível registrar a saída do programa.\n\n%1").arg(e.userMessage()));
    }
}
