#include "shell/UnitPrincipal.h"

#include "shell/UnitAcessos.h"

#include "platform/DataPaths.h"
#include "platform/LineFile.h"
#include "platform/NumberText.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/LayoutHelpers.h"
#include "shell/SchemaUpgrade.h"
#include "shell/Startup.h"
#include "shell/UnSenha.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"
#include "shell/UnitMensagem.h"
#include "shell/UnitPrimeiroUsuario.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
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

// A database failure that the start cannot go on from: its message, then the end.
void EndOnDatabaseError(const QString &message) {
    ShowDatabaseError(message);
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
    const QString file = paths::RizavFile(QStringLiteral("templogo.ini"));
    const QStringList lines = settings::ReadLines(file);
    if (lines.isEmpty())
        return QString();
    const QString name = lines.first().trimmed();
    if (name.isEmpty())
        return QString();
    // A path of this computer is kept; a Windows path lands under the data root.
    if (name.startsWith(QLatin1Char('/')))
        return name;
    return paths::MapPath(name);
}

QPixmap CentralPicture() {
    const QString path = CentralPicturePath();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QPixmap();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

bool ShortDateLooksRight(const QString &dateText) {
    return dateText.size() == 8 && dateText.at(2) == QLatin1Char('/') && dateText.at(5) == QLatin1Char('/');
}

TPrincipal::TPrincipal(QWidget *parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Principal"));
    setWindowTitle(QStringLiteral("Garfio 26 plus"));
    resize(1024, 700);

    dxRibbon = new QTabWidget(this);
    dxRibbon->setObjectName(QStringLiteral("dxRibbon"));
    dxRibbon->setDocumentMode(true);
    setMenuWidget(dxRibbon);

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
    setStatusBar(dxStatusBar1);
    dxStatusBar1Panel0 = new QLabel(QStringLiteral("Teclado"), dxStatusBar1);
    dxStatusBar1Panel0->setObjectName(QStringLiteral("dxStatusBar1Panel0"));
    dxStatusBar1Panel1 = new QLabel(QStringLiteral("Usuário:"), dxStatusBar1);
    dxStatusBar1Panel1->setObjectName(QStringLiteral("dxStatusBar1Panel1"));
    dxStatusBar1Panel1->setFixedWidth(250);
    dxStatusBar1->addWidget(dxStatusBar1Panel0);
    dxStatusBar1->addWidget(dxStatusBar1Panel1);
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
        AskUser(QStringLiteral("Banco de Dados"),
                QStringLiteral("Não foi possível remover os produtos e clientes sem código.\n\n%1")
                    .arg(e.userMessage()),
                QStringLiteral("1"));
    }

    if (dxRibbon->count() > 4 && dxRibbon->isTabVisible(4))
        dxRibbon->setCurrentIndex(4);

    // The schema must be whole before anything reads it: a failed upgrade
    // ends the program with its message.
    try {
        UpgradeSchema();
    } catch (const SchemaUpgradeError &e) {
        EndOnDatabaseError(e.userMessage());
        return;
    } catch (const fb::Error &e) {
        EndOnDatabaseError(e.userMessage());
        return;
    }

    // This workstation's number, used as read ("7" stays "7").
    TerminalNumber = QStringLiteral("01");
    const QString terminalFile = paths::ProgramFile(QStringLiteral("terminal.ini"));
    if (QFileInfo(terminalFile).isFile()) {
        const QStringList lines = settings::ReadLines(terminalFile);
        Memo1->setPlainText(lines.join(QLatin1Char('\n')));
        TerminalNumber = lines.value(0);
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
    RibbonAccent = QStringLiteral("blue");
    if (MenuAccent == QLatin1String("1"))
        RibbonAccent = QStringLiteral("green");
    else if (MenuAccent == QLatin1String("2"))
        RibbonAccent = QStringLiteral("orange");
    else if (MenuAccent == QLatin1String("3"))
        RibbonAccent = QStringLiteral("purple");
    else if (MenuAccent == QLatin1String("4"))
        RibbonAccent = QStringLiteral("yellow");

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
    AskUser(QStringLiteral("ATENÇÃO"),
            QStringLiteral("Este usuário tem acesso somente ao Delivery, que ainda não está disponível "
                           "nesta versão do sistema.\nO programa será encerrado."),
            QStringLiteral("1"));
}

void TPrincipal::OpenOrderScreen() {
    AskUser(QStringLiteral("ATENÇÃO"),
            QStringLiteral("Este usuário tem acesso somente à Venda comanda, que ainda não está disponível "
                           "nesta versão do sistema.\nO programa será encerrado."),
            QStringLiteral("1"));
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
        AskUser(QStringLiteral("ATENÇÃO"),
                QStringLiteral("Não foi possível registrar a saída do programa.\n\n%1").arg(e.userMessage()),
                QStringLiteral("1"));
    }
}
