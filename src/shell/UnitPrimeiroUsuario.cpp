/*
 * Makes sure a new database gets a first master user before anyone logs in. EnsureFirstMasterUser
 * first takes the unattended install's name and password off the disk. If no usable master exists,
 * it stores one straight from that file or asks for one in TFormPrimeiroUsuario. Both paths store
 * through CreateFirstMasterUser, which locks the GERAID row, counts masters again and inserts in
 * one transaction. The dialog reports its outcome through CreatedName and MadeElsewhere, and tests
 * can run code between the insert and the commit through g_beforeCommitHook.
 */
#include "shell/UnitPrimeiroUsuario.h"
#include "shell/Messages.h"

#include "platform/AnsiText.h"
#include "platform/DataPaths.h"
#include "platform/LineFile.h"
#include "shell/FormKit.h"
#include "shell/LayoutHelpers.h"
#include "shell/Passwords.h"
#include "shell/SettingsFiles.h"
#include "shell/UnitLogon.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Used for both the title bar and the body rectangles, so the body starts right under the title
// bar.
constexpr int kTitleHeight = 41;  // Panel7

// A user who can log in as master.
const QString kUsableMaster = QStringLiteral("upper(trim(MASTER)) = 'S' and trim(coalesce(NOME, '')) <> '' "
                                             "and trim(coalesce(SENHA, '')) <> ''");

// Empty unless a test sets it, so normally the commit follows the insert directly.
std::function<void()> g_beforeCommitHook;

// The name as the users window stores it.
QString StoredName(const QString &typed) { return ansi::Upper(typed.trimmed()); }

// Why a name and password cannot make a user; empty when they can.
QString Problem(const QString &name, const QString &password) {
    // Checks the stored form, so a name of only spaces counts as missing and the length is counted
    // after trimming.
    const QString n = StoredName(name);
    if (n.isEmpty())
        return QStringLiteral("Informe o nome do usuário.");
    // A trimmed name of 16 letters fails, as does one with a character that ansi::Representable
    // rejects.
    if (n.size() > kUserNameLength || !ansi::Representable(n))
        return QStringLiteral("O nome do usuário deve ter no máximo %1 letras, sem símbolos especiais.")
            .arg(kUserNameLength);
    // A password that normalizes to empty counts as not given.
    if (NormalizeCredential(password).isEmpty())
        return QStringLiteral("Informe a senha.");
    return QString();
}

// Reads the unattended install's name and password and takes the password
// off the disk at once, used or not: the file is removed, or, when it cannot
// be, rewritten with its password line blank.
bool TakeUnattendedUser(QString *name, QString *password) {
    const QString file = FirstUserSettingsFile();
    if (!QFileInfo(file).isFile())
        return false;
    // lines.value answers an empty string for a line the file lacks, so a one-line file gives an
    // empty password, which Problem then rejects.
    QStringList lines = settings::ReadLines(file);
    *name = lines.value(primeiroini::UserName);
    *password = lines.value(primeiroini::Password);
    if (!QFile::remove(file)) {
        // Pads the list so that the password index exists before it is blanked.
        while (lines.size() <= primeiroini::Password)
            lines << QString();
        lines[primeiroini::Password].clear();
        settings::WriteLines(file, lines);
    }
    // True whenever the file existed, even with an empty name or password; the caller checks them
    // with Problem.
    return true;
}

} // namespace

bool HasMasterUser() {
    // Runs on the shared Pesquisa query and closes it after reading the count.
    RunSql(QStringLiteral("pesquisa"), QStringLiteral("select count(*) as N from QUORVEL where ") + kUsableMaster,
           QStringLiteral("open"));
    const bool any = Logon()->Pesquisa->FieldByName(QStringLiteral("N")).AsInteger() > 0;
    Logon()->Pesquisa->Close();
    return any;
}

bool AnyUserCanLogIn() {
    // Unlike HasMasterUser, the MASTER flag is not looked at here.
    RunSql(QStringLiteral("pesquisa"),
           QStringLiteral("select count(*) as N from QUORVEL "
                          "where trim(coalesce(NOME, '')) <> '' and trim(coalesce(SENHA, '')) <> ''"),
           QStringLiteral("open"));
    const bool any = Logon()->Pesquisa->FieldByName(QStringLiteral("N")).AsInteger() > 0;
    Logon()->Pesquisa->Close();
    return any;
}

bool CreateFirstMasterUser(fb::Attachment &att, const QString &name, const QString &password) {
    // Hashing first keeps the GERAID lock held only for the count and the insert.
    const QString hash = HashPassword(password);  // takes a moment: before anything is locked
    fb::Transaction tra(att);
    // Workstations storing a first master at once take turns on the one
    // GERAID row, and each looks again in its turn: one that comes while
    // another one's transaction is under way waits for its end on the row,
    // then reads what that one committed.
    att.execute(QStringLiteral("select ID from GERAID with lock"), {}, &tra);
    const fb::Result masters =
        att.execute(QStringLiteral("select count(*) from QUORVEL where ") + kUsableMaster, {}, &tra);
    // A master appeared after the caller's own check, so nothing is inserted and the transaction
    // is never committed.
    if (masters.rows.at(0).at(0).toLongLong() > 0)
        return false;
    // The ID comes from the SENHA generator, and the new master gets every right in kAllRights.
    att.execute(QStringLiteral("insert into QUORVEL (ID, NOME, SENHA, MASTER, SISTEMA) "
                               "values (GEN_ID(SENHA, 1), ?, ?, 'S', ?)"),
                {StoredName(name), hash, kAllRights}, &tra);
    // Running inside the open transaction lets a test start a second workstation's attempt while
    // this one still holds the GERAID lock.
    if (g_beforeCommitHook)
        g_beforeCommitHook();
    tra.commit();
    return true;
}

bool CreateFirstMasterUser(const QString &name, const QString &password) {
    return CreateFirstMasterUser(DataConnection(), name, password);
}

QString MasterMadeElsewhereText() {
    return QStringLiteral("O primeiro usuário MASTER acabou de ser cadastrado em outra estação; "
                          "este não foi gravado.\nEntre com o usuário cadastrado lá.");
}

void SetFirstMasterBeforeCommitHook(std::function<void()> hook) { g_beforeCommitHook = std::move(hook); }

QString FirstUserSettingsFile() { return primeiroini::Path(); }

FirstUserResult EnsureFirstMasterUser() {
    QString name, password;
    // Called before HasMasterUser, so the password leaves the disk even when a master already
    // exists.
    const bool unattended = TakeUnattendedUser(&name, &password);
    if (HasMasterUser())
        return FirstUserResult::AlreadyThere;
    // A usable file makes the user without asking; otherwise somebody is asked.
    if (unattended && Problem(name, password).isEmpty()) {
        if (CreateFirstMasterUser(name, password))
            return FirstUserResult::Created;
        // Another workstation stored its master between HasMasterUser and the lock.
        msg::Warn(MasterMadeElsewhereText());
        return FirstUserResult::AlreadyThere;
    }
    TFormPrimeiroUsuario form;
    form.exec();
    // Checked before CreatedName, because a dialog closed for this reason also leaves CreatedName
    // empty.
    if (form.MadeElsewhere)
        return FirstUserResult::AlreadyThere;
    return form.CreatedName.isEmpty() ? FirstUserResult::Cancelled : FirstUserResult::Created;
}

QString TFormPrimeiroUsuario::MismatchText() {
    return QStringLiteral("As duas senhas digitadas não são iguais.\nDigite a mesma senha nos dois campos.");
}

TFormPrimeiroUsuario::TFormPrimeiroUsuario(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormPrimeiroUsuario"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // All child rectangles below are absolute positions inside this 449 by 330 frameless window.
    setFixedSize(449, 330);

    Panel3 = Child<QFrame>(this, "Panel3", rect());
    Panel7 = TitleBar(Panel3, "Panel7", QStringLiteral("Primeiro Usuário Master"),
                      TitleBarRect(Panel3->size(), kTitleHeight));
    Panel2 = Child<QFrame>(Panel3, "Panel2", ContentRect(Panel3->size(), kTitleHeight));

    Label8 = MakeLabel(Panel2, "Label8",
                       QStringLiteral("O banco de dados ainda não tem um usuário MASTER.\n"
                                      "Cadastre o primeiro usuário do sistema."),
                       QRect(12, 8, 409, 40));
    Label8->setAlignment(Qt::AlignCenter);
    Label8->setFont(PixelFont(13, true));

    auto row = [&](QLabel *&label, QLineEdit *&edit, const char *labelName, const char *editName,
                   const QString &caption, int y) {
        // The label sits 4 pixels lower than its 27-pixel-high edit so the two line up.
        label = MakeLabel(Panel2, labelName, caption, QRect(12, y + 4, 190, 20));
        label->setFont(PixelFont(13, true));
        edit = Child<QLineEdit>(Panel2, editName, QRect(206, y, 209, 27));
        edit->setFont(PixelFont(16, true));
        UpperCaseTyping(edit);
    };
    row(Label1, EditNome, "Label1", "EditNome", QStringLiteral("USUÁRIO"), 60);
    row(Label4, EditSenha, "Label4", "EditSenha", QStringLiteral("SENHA"), 100);
    row(Label5, EditConfirma, "Label5", "EditConfirma", QStringLiteral("CONFIRME A SENHA"), 140);
    EditNome->setMaxLength(kUserNameLength);
    for (QLineEdit *e : {EditSenha, EditConfirma}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(kUserPasswordLength);
    }
    setTabOrder(EditNome, EditSenha);
    setTabOrder(EditSenha, EditConfirma);

    BitBtn2 = MakeButton<QPushButton>(Panel2, "BitBtn2", QStringLiteral("Cancelar"), QRect(12, 212, 140, 42));
    BitBtn1 = MakeButton<QPushButton>(Panel2, "BitBtn1", QStringLiteral("Confirmar"), QRect(281, 212, 140, 42));
    for (QPushButton *b : {BitBtn1, BitBtn2}) {
        // No button reacts to Enter by itself, so Enter in the edits goes only to the OnEnter
        // handlers below.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setFont(PixelFont(15, true));
    }
    connect(BitBtn1, &QPushButton::clicked, this, &TFormPrimeiroUsuario::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormPrimeiroUsuario::BitBtn2Click);
    OnEnter(EditNome, [this] { EditSenha->setFocus(Qt::TabFocusReason); });
    OnEnter(EditSenha, [this] { EditConfirma->setFocus(Qt::TabFocusReason); });
    // Enter in the last field runs the same checks as clicking Confirmar.
    OnEnter(EditConfirma, [this] { BitBtn1->click(); });
}

void TFormPrimeiroUsuario::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Runs on every show, after the base class has handled the event.
    FormShow();
}

void TFormPrimeiroUsuario::FormShow() {
    ApplyTheme(Panel3, {Panel2}, Panel7);
    EditNome->setFocus(Qt::OtherFocusReason);
}

void TFormPrimeiroUsuario::BitBtn1Click() {
    const QString problem = Problem(EditNome->text(), EditSenha->text());
    if (!problem.isEmpty()) {
        msg::Warn(problem);
        (StoredName(EditNome->text()).isEmpty() ? EditNome : EditSenha)->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The two fields are compared after normalizing, so typed texts that normalize the same count
    // as equal.
    if (NormalizeCredential(EditSenha->text()) != NormalizeCredential(EditConfirma->text())) {
        msg::Warn(MismatchText());
        // Both fields are cleared so that both passwords are typed again.
        EditSenha->clear();
        EditConfirma->clear();
        EditSenha->setFocus(Qt::OtherFocusReason);
        return;
    }
    bool stored = false;
    try {
        stored = CreateFirstMasterUser(EditNome->text(), EditSenha->text());
    } catch (const fb::Error &e) {
        // A database error leaves the window open, so the user can try again.
        msg::Warn(QStringLiteral("Não foi possível gravar o usuário.\n\n%1").arg(e.userMessage()), msg::kBancoDeDados);
        return;
    }
    if (!stored) {
        // Another workstation stored its first master meanwhile: that one
        // logs in.
        msg::Warn(MasterMadeElsewhereText());
        // Tells EnsureFirstMasterUser to answer AlreadyThere rather than Cancelled.
        MadeElsewhere = true;
        reject();
        return;
    }
    // Set only after a successful store, in the stored form (trimmed and in capitals);
    // EnsureFirstMasterUser answers Created when it is not empty.
    CreatedName = StoredName(EditNome->text());
    accept();
}

// Leaves CreatedName empty and MadeElsewhere false, which EnsureFirstMasterUser reads as
// Cancelled.
void TFormPrimeiroUsuario::BitBtn2Click() { reject(); }
