/*
 * Decides whether a command may run, either from the logged-in user's rights or by asking a
 * supervisor for a name and password in a frameless modal prompt. Guard builds an
 * AuthorisationScope, which saves CurrentRights, AuthoriserName and AuthoriserMaster and counts
 * itself in g_scopeDepth. Depending on the pattern, Guard tests masks directly or calls Prompt,
 * which opens TFormAcessos through PromptSupervisor. The prompt's Confirma press runs
 * FindAuthoriser against the users table and, on a match, writes the authoriser's mask, name and
 * master flag into those globals. When the scope is destroyed, the globals return to the logged-in
 * user's values (outermost scope) or to what the enclosing scope had.
 */
#include "shell/Guarded.h"
#include "shell/UnitAcessos.h"
#include "shell/Messages.h"

#include "platform/AnsiText.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/LayoutHelpers.h"
#include "shell/Passwords.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QtGlobal>

namespace {

const QString kWrongPair = QStringLiteral("Usuário ou Senha -> Está Incorreta");

// Guarded commands under way; the outermost one gives the rights back to
// the logged-in user when it ends.
int g_scopeDepth = 0;

// Height of the title bar Panel7; the body Panel2 is laid out in the space below it.
constexpr int kTitleHeight = 41;  // Panel7

// A user of the users table who may authorise.
struct Authoriser {
    QString name;
    QString master;
    int rights = 0;
};

// A hash to verify against when no row carries the typed name, so that an
// unknown name takes as long to refuse as a wrong password.
const QString &DummyHash() {
    static const QString hash = HashPassword(QStringLiteral("GARFIO-NINGUEM"));
    return hash;
}

void StoreRehashed(const QVariant &id, const QString &typedPassword) {
    // A legacy plain-text password (or a hash of older strength) is stored
    // again as a current hash. Failing to do so must not refuse the user: the
    // old value still works and is replaced next time.
    try {
        // A query object of its own, not the users query, which FindAuthoriser still has open on
        // the matching row when this runs.
        TQuery update(QStringLiteral("RehashQuorvel"));
        update.SetSql(QStringLiteral("update quorvel set senha = ? where id = ?"),
                      {HashPassword(typedPassword), id});
        update.ExecSql(Logon()->Connection(), Logon()->CurrentTransaction());
    } catch (const fb::Error &e) {
        qWarning("A senha de um usuario nao pode ser regravada: %s", qPrintable(e.message()));
    }
}

// Looks the typed name up in the users table (users query, name order) and
// answers the first row whose NOME and password match; names are compared
// trimmed with a..z in capitals. Throws fb::Error on a database error.
bool FindAuthoriser(const QString &typedName, const QString &typedPassword, Authoriser *found) {
    const QString name = NormalizeCredential(typedName);
    bool verified = false;
    // The name must be non-empty, fit the varchar(255) cast in the statement and be representable
    // as ANSI text. Otherwise no query runs and only the dummy hash is checked below.
    if (!name.isEmpty() && name.size() <= 255 && ansi::Representable(name)) {
        // The filter in SQL narrows the rows; the exact rule is applied below.
        TQuery *users = Logon()->Quorvel;
        users->SetSql(QStringLiteral("select * from quorvel where upper(trim(nome)) = "
                                     "upper(cast(? as varchar(255))) order by nome"),
                      {name});
        users->Open(Logon()->Connection(), Logon()->CurrentTransaction());
        // Rows are tried in name order and the first whose password verifies wins. With two rows
        // named alike, a password that fails the first is still tried against the second.
        for (users->First(); !users->Eof(); users->Next()) {
            // The SQL upper() may fold more letters than the a..z rule, so a row it let through
            // can still be skipped here.
            if (NormalizeCredential(users->FieldByName(QStringLiteral("NOME")).AsString()) != name)
                continue;
            // Set once a real stored hash is checked, right password or not, so the dummy check
            // runs only when no row carried the name.
            verified = true;
            bool rehash = false;
            if (!VerifyPassword(users->FieldByName(QStringLiteral("SENHA")).AsString(), typedPassword, &rehash))
                continue;
            found->name = users->FieldByName(QStringLiteral("NOME")).AsString();
            found->master = users->FieldByName(QStringLiteral("MASTER")).AsString();
            found->rights = int(users->FieldByName(QStringLiteral("SISTEMA")).AsInteger());
            // The fields are read before the rewrite. A failed rewrite is only logged, so the
            // login still succeeds.
            if (rehash)
                StoreRehashed(users->FieldByName(QStringLiteral("ID")).Value(), typedPassword);
            return true;
        }
    }
    if (!verified)
        VerifyPassword(DummyHash(), typedPassword);
    return false;
}

} // namespace

// --- Rights in force -------------------------------------------------------

void RestoreLoggedInRights() {
    CurrentRights = LoginRights;
    AuthoriserName = OperatorName;
    AuthoriserMaster = OperatorMaster;
}

// outermost_ is fixed before the depth is raised: depth 0 means no other scope is live. The three
// values in force are saved for an inner scope to give back.
AuthorisationScope::AuthorisationScope()
    : outermost_(g_scopeDepth == 0), savedRights_(CurrentRights), savedName_(AuthoriserName),
      savedMaster_(AuthoriserMaster) {
    ++g_scopeDepth;
}

AuthorisationScope::AuthorisationScope(AuthorisationScope &&other) noexcept
    : active_(other.active_), outermost_(other.outermost_), allowed_(other.allowed_),
      savedRights_(other.savedRights_), savedName_(std::move(other.savedName_)),
      savedMaster_(std::move(other.savedMaster_)) {
    // The source stops being active, so its destructor neither lowers g_scopeDepth nor restores
    // anything; only the object that received the command does, once.
    other.active_ = false;
}

AuthorisationScope::~AuthorisationScope() {
    if (!active_)
        return;
    --g_scopeDepth;
    // Example: a supervisor authorised an outer command, and a guarded command run from it prompts
    // someone else. When the inner scope ends, the supervisor's mask, name and master flag are
    // back. Only when the outer scope ends do the logged-in user's values return.
    if (outermost_) {
        RestoreLoggedInRights();
    } else {
        CurrentRights = savedRights_;
        AuthoriserName = savedName_;
        AuthoriserMaster = savedMaster_;
    }
}

bool AuthorisationScope::Prompt() {
    // Clearing first means a cancelled or failed prompt leaves mask 0 and master "N", so any later
    // bit test answers "N".
    CurrentRights = 0;
    AuthoriserMaster = QStringLiteral("N");
    return PromptSupervisor();
}

bool AuthorisationScope::Decide(bool allowed, const QString &refusal) {
    allowed_ = allowed;
    if (!allowed && !refusal.isEmpty())
        msg::Warn(refusal);
    return allowed;
}

AuthorisationScope Guard(GuardPattern pattern, int bit, const QString &refusal, int optionBit) {
    AuthorisationScope scope;
    const auto has = [](int mask, int b) { return HasRight(mask, b) == QLatin1String("S"); };
    const auto master = [](const QString &flag) { return flag == QLatin1String("S"); };
    bool allowed = false;
    switch (pattern) {
    case GuardPattern::OwnRightElsePrompt:
        if (has(LoginRights, bit)) {
            allowed = true;
        } else {
            // This pattern clears only the mask and calls PromptSupervisor directly rather than
            // Prompt, so AuthoriserMaster is first set by the prompt's Confirma press.
            CurrentRights = 0;
            PromptSupervisor();
            allowed = has(CurrentRights, bit);
        }
        break;
    case GuardPattern::WaiverElsePromptForRight:
        // An optionBit of 0 never waives, and control falls through to the PromptForRight path.
        if (optionBit != 0 && has(OptionMaskB, optionBit)) {
            allowed = true;
            break;
        }
        [[fallthrough]];
    case GuardPattern::PromptForRight:
        // The prompt's own answer is not used: a cancelled prompt leaves CurrentRights at 0, so
        // the bit test refuses.
        scope.Prompt();
        allowed = has(CurrentRights, bit);
        break;
    case GuardPattern::PromptForMaster:
        scope.Prompt();
        allowed = master(AuthoriserMaster);
        break;
    case GuardPattern::MasterElseRightsInForce:
        allowed = master(OperatorMaster) || has(CurrentRights, bit);
        break;
    case GuardPattern::RightsInForce:
        allowed = has(CurrentRights, bit);
        break;
    case GuardPattern::LoggedInMaster:
        allowed = master(OperatorMaster);
        break;
    }
    scope.Decide(allowed, refusal);
    return scope;
}

bool PromptSupervisor() {
    // The prompt is parented to the current modal dialog when there is one, so it opens above it;
    // otherwise to the active window, which may be null.
    QWidget *caller = QApplication::activeModalWidget();
    if (!caller)
        caller = QApplication::activeWindow();
    // A QPointer because the form can be destroyed while exec() runs, for example together with
    // its parent. It then reads null, Passed is not asked, and deleting null does nothing.
    QPointer<TFormAcessos> form = new TFormAcessos(caller);
    form->exec();
    const bool passed = form && form->Passed();
    delete form;
    return passed;
}

// --- The prompt ------------------------------------------------------------

TFormAcessos::TFormAcessos(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormAcessos"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Acesso Restrito"));
    setFixedSize(449, 231);

    Panel3 = Child<QFrame>(this, "Panel3", rect());
    SetControlColor(Panel3, 0);

    Panel7 =
        TitleBar(Panel3, "Panel7", QStringLiteral("Acesso Restrito"), TitleBarRect(Panel3->size(), kTitleHeight));
    Panel2 = Child<QFrame>(Panel3, "Panel2", ContentRect(Panel3->size(), kTitleHeight));

    Label8 = MakeLabel(Panel2, "Label8",
                       QStringLiteral("Informe um usúario com permissão para esse procedimento"),
                       QRect(8, 4, 417, 34));
    Label8->setAlignment(Qt::AlignCenter);
    Label8->setWordWrap(true);
    Label8->setFont(PixelFont(13, true));

    Label1 = MakeLabel(Panel2, "Label1", QStringLiteral("USUÁRIO"), QRect(40, 42, 90, 27));
    Label1->setFont(PixelFont(13, true));
    EditNome = Child<QLineEdit>(Panel2, "EditNome", QRect(132, 42, 209, 27));

    Label4 = MakeLabel(Panel2, "Label4", QStringLiteral("SENHA"), QRect(40, 78, 90, 27));
    Label4->setFont(PixelFont(13, true));
    EditSenha = Child<QLineEdit>(Panel2, "EditSenha", QRect(132, 78, 209, 27));
    EditSenha->setEchoMode(QLineEdit::Password);

    for (QLineEdit *edit : {EditNome, EditSenha}) {
        edit->setFont(PixelFont(16, true));
        UpperCaseAlways(edit);
    }
    Label1->setBuddy(EditNome);
    Label4->setBuddy(EditSenha);

    SpeedButton2 = MakeButton<QToolButton>(Panel2, "SpeedButton2", QStringLiteral("Cancela"),
                                           QRect(24, 122, 130, 40), "dialog-cancel");
    SpeedButton1 = MakeButton<QToolButton>(Panel2, "SpeedButton1", QStringLiteral("&Confirma"),
                                           QRect(279, 122, 130, 40), "dialog-ok");
    for (QToolButton *button : {SpeedButton1, SpeedButton2}) {
        button->setFont(PixelFont(13, true));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // Since the buttons never take the keyboard, Enter always reaches the edits' OnEnter
        // handlers. Enter in the name moves to the password, and Enter in the password presses
        // Confirma.
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(SpeedButton1, &QToolButton::clicked, this, &TFormAcessos::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFormAcessos::SpeedButton2Click);
    setTabOrder(EditNome, EditSenha);
    OnEnter(EditNome, [this] { EditSenha->setFocus(Qt::OtherFocusReason); });
    OnEnter(EditSenha, [this] { SpeedButton1->click(); });

    // Creation: nobody has authorised yet.
    AuthoriserName.clear();
    CurrentRights = 0;

    CenterOnScreen(this);
}

void TFormAcessos::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormAcessos::FormShow() {
    ApplyTheme(Panel3, {Panel2}, Panel7);
    EditNome->setFocus(Qt::OtherFocusReason);
}

void TFormAcessos::SpeedButton2Click() { reject(); }

void TFormAcessos::SpeedButton1Click() {
    AuthoriserMaster = QStringLiteral("N");
    Authoriser user;
    bool match = false;
    // When msg::Guarded answers false, the press ends here: no failure is counted and the prompt
    // stays open.
    if (!msg::Guarded(this, [&] { match = FindAuthoriser(EditNome->text(), EditSenha->text(), &user); }))
        return;
    AuthoriserName.clear();
    CurrentRights = 0;
    if (match) {
        AuthoriserMaster = user.master;
        CurrentRights = user.rights;
        AuthoriserName = user.name;
        passed_ = true;
        accept();
        return;
    }
    // Example with kMaxAttempts 4: the first three wrong pairs warn and return focus to the name.
    // The fourth warns and then rejects, so PromptSupervisor answers false.
    ++failures_;
    msg::Warn(kWrongPair);
    if (failures_ >= kMaxAttempts) {
        reject();
        return;
    }
    EditNome->setFocus(Qt::OtherFocusReason);
}

void TFormAcessos::done(int result) {
    // Every close, accept or reject, passes here, so the users query is closed in each case. When
    // Logon() answers null, nothing is closed.
    if (TLogon *dm = Logon())
        dm->Quorvel->Close();
    QDialog::done(result);
}
