/*
 * Asks for a user name and password and checks them against the Quorvel rows. CheckLogin narrows
 * the rows in SQL, compares each one exactly, verifies the password and stores passwords found in
 * the clear as hashes. TFormProtecao builds a fixed, frameless window with a picture panel and a
 * login panel. On "Entrar" it reads the first empresa row, checks the login and then either fills
 * Match, LoginName, LoginMaster and the rights, or counts a failure. The fourth failure ends the
 * program.
 */
#include "shell/Guarded.h"
#include "shell/UnSenha.h"
#include "shell/Messages.h"

#include "platform/AnsiText.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/LayoutHelpers.h"
#include "shell/Passwords.h"
#include "shell/Startup.h"
#include "shell/UnitLogon.h"
#include "shell/UnitPrincipal.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

// The longest name worth asking the database about (the column holds 15).
constexpr int kLongestName = 60;

} // namespace

bool CheckLogin(const QString &typedName, const QString &typedPassword, LoginUser *user) {
    // The 60-character limit also keeps the name within the varchar(60) that the query casts it
    // to.
    const QString name = NormalizeCredential(typedName);
    // Stored names are windows-1252 text of at most 15 characters: a name
    // outside that can belong to nobody.
    if (name.isEmpty() || name.size() > kLongestName || !ansi::Representable(name))
        return false;

    // The filter lets through every row whose name can match (both sides go
    // through the database's own upper-casing); the exact comparison follows.
    // Without an index on the expression the rows come in the table's order,
    // as in a plain "select * from Quorvel".
    RunSql(QStringLiteral("pesquisa"),
           QStringLiteral("select ID, NOME, SENHA, MASTER, SISTEMA from Quorvel "
                          "where upper(trim(NOME)) = upper(cast(? as varchar(60) character set WIN1252))"),
           QStringLiteral("open"), {name});
    TQuery *q = Logon()->Pesquisa;
    QList<int> rehash;  // ids of rows that matched in the clear
    bool found = false;
    // Every row is walked, because several rows can share a name: each row whose password verifies
    // counts, and each one that needs a rehash is queued.
    for (q->First(); !q->Eof(); q->Next()) {
        // The SQL filter is loose (upper and trim); this exact comparison after
        // NormalizeCredential is what decides.
        if (NormalizeCredential(q->FieldByName(QStringLiteral("NOME")).AsString()) != name)
            continue;
        bool needsRehash = false;
        if (!VerifyPassword(q->FieldByName(QStringLiteral("SENHA")).AsString(), typedPassword, &needsRehash))
            continue;
        found = true;
        LoginUser u;
        u.id = int(q->FieldByName(QStringLiteral("ID")).AsInteger());
        u.name = q->FieldByName(QStringLiteral("NOME")).AsString();
        u.master = q->FieldByName(QStringLiteral("MASTER")).AsString();
        u.rights = int(q->FieldByName(QStringLiteral("SISTEMA")).AsInteger());
        if (user)
            *user = u;  // the walk goes on: the last match wins
        if (needsRehash)
            rehash << u.id;
    }
    // The rehash updates run only after the walk has ended and the query is closed.
    q->Close();

    // A password that matched in the clear (an older database) is stored
    // hashed now. Should that fail, the login still stands and the next one
    // tries again.
    for (const int id : rehash) {
        // Only fb::Error is caught; any other exception leaves CheckLogin and reaches the caller.
        try {
            RunSql(QStringLiteral("atualiza"), QStringLiteral("update QUORVEL set SENHA = ? where ID = ?"),
                   QStringLiteral("exec"), {HashPassword(typedPassword), id});
        } catch (const fb::Error &) {
            // The login stands: the plain value still works and is hashed next time.
        }
    }
    // found is true when any row matched, even when user is null.
    return found;
}

QString TFormProtecao::RefusalText() { return QStringLiteral("Usuário ou Senha -> Está Incorreta"); }

QString TFormProtecao::ClosingText() {
    return QStringLiteral("Número de tentativas esgotado.\nO programa será encerrado.");
}

TFormProtecao::TFormProtecao(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormProtecao"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(738, 362);

    Panel2 = Child<QFrame>(this, "Panel2", QRect(8, 8, 466, 345));
    Image2 = Child<QLabel>(Panel2, "Image2", QRect(0, 0, 466, 345));
    Image2->setAlignment(Qt::AlignCenter);

    Panel1 = Child<QFrame>(this, "Panel1", QRect(480, 8, 249, 345));

    auto label = [&](const char *name, const QString &text, const QFont &font, const QRect &where) {
        QLabel *l = MakeLabel(Panel1, name, text, where);
        l->setFont(font);
        SetTextColor(l, QColor(0, 94, 0));
        return l;
    };
    Label1 = label("Label1", QStringLiteral("👤"), PixelFont(23, true, Face::SegoeUI), QRect(0, 8, 249, 34));
    Label1->setAlignment(Qt::AlignCenter);
    Label5 = label("Label5", QStringLiteral("Acesso sistema"), PixelFont(16, true, Face::SegoeUI),
                   QRect(0, 44, 249, 24));
    Label5->setAlignment(Qt::AlignCenter);
    Label2 = label("Label2", QStringLiteral("Escolha o usuario e digite a senha a Garfio Restaurante"),
                   PixelFont(15, false, Face::SegoeUI), QRect(12, 70, 225, 44));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setWordWrap(true);
    Label3 = label("Label3", QStringLiteral("👤 Usuário"), PixelFont(15, true, Face::SegoeUI),
                   QRect(32, 126, 185, 22));

    auto field = [&](const char *name, int y) {
        auto *e = Child<QLineEdit>(Panel1, name, QRect(32, y, 185, 25));
        e->setFont(PixelFont(19, true));
        e->setFrame(false);
        e->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #b4b4b4; border-radius: 3px; "
                                        "background: white; }"));
        UpperCaseTyping(e);
        return e;
    };
    EditNome = field("EditNome", 150);
    Label4 = label("Label4", QStringLiteral("🔒 Senha"), PixelFont(15, true, Face::SegoeUI),
                   QRect(32, 186, 185, 22));
    EditSenha = field("EditSenha", 210);
    EditSenha->setEchoMode(QLineEdit::Password);
    setTabOrder(EditNome, EditSenha);

    auto button = [&](const char *name, const QString &text, const char *icon, int x) {
        auto *b = MakeButton<QToolButton>(Panel1, name, text, QRect(x, 289, 113, 44), icon);
        b->setIconSize(QSize(24, 24));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setFont(PixelFont(15, true, Face::SegoeUI));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    SpeedButton1 = button("SpeedButton1", QStringLiteral("Sair"), "application-exit", 8);
    SpeedButton2 = button("SpeedButton2", QStringLiteral("Entrar"), "go-next", 128);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFormProtecao::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFormProtecao::SpeedButton2Click);
    // Enter in the name field moves to the password field, and Enter in the password field clicks
    // "Entrar", so both take the button's path.
    OnEnter(EditNome, [this] { EditSenha->setFocus(Qt::TabFocusReason); });
    OnEnter(EditSenha, [this] { SpeedButton2->click(); });

    // Outside the visible area.
    Memo1 = Child<QPlainTextEdit>(this, "Memo1", QRect(-400, -400, 100, 50));
    Memo1->hide();

    // FormCreate runs last, once Panel2 has its size, because the picture is scaled to that size.
    FormCreate();
}

void TFormProtecao::FormCreate() {
    // The picture panel shows the central picture; any problem leaves it empty.
    Memo1->clear();
    QPixmap picture = CentralPicture();
    if (picture.isNull())
        return;
    // Pictures are only shrunk: one larger than the 466x345 panel is scaled down keeping its
    // aspect ratio, and a smaller one is shown at its own size, centred.
    if (picture.width() > Panel2->width() || picture.height() > Panel2->height())
        picture = picture.scaled(Panel2->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    Image2->setPixmap(picture);
}

void TFormProtecao::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // FormShow runs after the base class on every show, so focus, colours, rounding and centring
    // are applied again each time.
    FormShow();
}

void TFormProtecao::FormShow() {
    EditNome->setFocus(Qt::OtherFocusReason);
    SetControlColor(Panel1, BackgroundColor);
    SetControlColor(Panel2, BackgroundColor);
    SetControlColor(this, BorderColor);
    RoundPanel(Panel1, 25, true, 1, Qt::black);
    RoundPanel(Panel2, 25, true, 1, Qt::black);
    RoundForm(this, 20, true, 1, Qt::black);
    CenterOnMainWindow(this);
}

void TFormProtecao::keyPressEvent(QKeyEvent *event) {
    // The window closes only by its buttons.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void TFormProtecao::SpeedButton1Click() { reject(); }

void TFormProtecao::ReadCompany() {
    RunSql(QStringLiteral("pesquisa"), QStringLiteral("select first 1 * from empresa"), QStringLiteral("open"));
    TQuery *q = Logon()->Pesquisa;
    // With no empresa row, every company field is set to an empty string.
    const bool row = !q->Eof();
    auto text = [&](const char *column) {
        return row ? q->FieldByName(QString::fromLatin1(column)).AsString() : QString();
    };
    CompanyName = text("EMPRESA");
    CompanyAddress = text("ENDERECO");
    CompanyCity = text("CIDADE");
    CompanyState = text("ESTADO");
    CompanyCnpj = text("CNPJ");
    CompanyStateRegistration = text("iestadual");
    // CompanyPhone is taken from the fax column, as it stands.
    CompanyPhone = text("fax");
}

void TFormProtecao::SpeedButton2Click() {
    LoginUser user;
    bool matched = false;
    // When Guarded answers false, the click ends here: no failure is counted and the dialog stays
    // open.
    if (!msg::Guarded(this, [&] {
            ReadCompany();
            // Match is set to "N" before the check, so a refusal leaves it at "N".
            Match = QStringLiteral("N");
            matched = CheckLogin(EditNome->text(), EditSenha->text(), &user);
        }))
        return;

    if (matched) {
        Match = QStringLiteral("S");
        LoginName = user.name;
        LoginMaster = user.master;
        // Both CurrentRights and LoginRights take the row's SISTEMA value.
        CurrentRights = user.rights;
        LoginRights = user.rights;
        accept();
        return;
    }

    // Failures persists between clicks: refusals 1 to 3 only warn, and the fourth also beeps,
    // shows the closing text, terminates the program and rejects the dialog.
    ++Failures;
    msg::Warn(RefusalText());
    EditNome->setFocus(Qt::OtherFocusReason);
    if (Failures > 3) {
        QApplication::beep();
        msg::Warn(ClosingText());
        TerminateProgram();
        reject();
    }
}
