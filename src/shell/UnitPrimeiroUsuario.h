#pragma once
// The first master user of a new database. Before the first login, when the
// users table has no master who can log in, the start-up takes the name and
// password from "c:\Quorvel\rizav\primeiro.INI" (an unattended install: line
// 0 the name, line 1 the password; the file is deleted once read) or asks
// for them in TFormPrimeiroUsuario (the password twice). Of workstations
// starting at once on a new database one stores its master; the others are
// told so and go to the login.
#include <QDialog>
#include <QString>
#include <functional>

namespace fb {
class Attachment;
}
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// Every right of the users window's 18 boxes.
constexpr int kAllRights = 262143;
// The longest user name the users table holds.
constexpr int kUserNameLength = 15;
// The longest password the users window accepts.
constexpr int kUserPasswordLength = 10;

enum class FirstUserResult {
    AlreadyThere,  // a master user exists (made by another workstation meanwhile, too)
    Created,       // the first master user was stored
    Cancelled,     // asked, and the window was closed without one
};

// True when a user with MASTER "S", a name and a password exists.
bool HasMasterUser();
// True when some user has a name and a password.
bool AnyUserCanLogIn();
// Stores the first master user, with every right and the password hashed,
// unless a master user is there by then: the look and the insert are one
// transaction, taken in turns with every other workstation storing one at
// the same moment. False when one was there (nothing stored). The name is
// stored trimmed and in capitals. Database errors reach the caller as
// fb::Error.
bool CreateFirstMasterUser(const QString &name, const QString &password);
// The same on the given connection (another workstation's, in tests).
bool CreateFirstMasterUser(fb::Attachment &att, const QString &name, const QString &password);
// What a workstation is told when another one stored the first master user
// while it was asking for one; it then goes on to the login.
QString MasterMadeElsewhereText();
// For tests: runs after the first master user's insert, before its commit;
// empty to stop.
void SetFirstMasterBeforeCommitHook(std::function<void()> hook);
// The unattended install's file.
QString FirstUserSettingsFile();
// Makes sure a master user exists before the login (see the top of this file).
FirstUserResult EnsureFirstMasterUser();

class TFormPrimeiroUsuario : public QDialog {
    Q_OBJECT
public:
    explicit TFormPrimeiroUsuario(QWidget *parent = nullptr);

    QFrame *Panel3;            // the frame
    QLabel *Panel7;            // the title bar
    QFrame *Panel2;            // the body
    QLabel *Label8;            // the explanation
    QLabel *Label1;            // "USUÁRIO"
    QLineEdit *EditNome;
    QLabel *Label4;            // "SENHA"
    QLineEdit *EditSenha;
    QLabel *Label5;            // "CONFIRME A SENHA"
    QLineEdit *EditConfirma;
    QPushButton *BitBtn2;      // "Cancelar"
    QPushButton *BitBtn1;      // "Confirmar"

    // The name stored by "Confirmar" (empty until then).
    QString CreatedName;
    // True when "Confirmar" found a master user stored by another
    // workstation meanwhile: the window closed without storing its own.
    bool MadeElsewhere = false;

    static QString MismatchText();

    void FormShow();
    void BitBtn1Click();  // "Confirmar"
    void BitBtn2Click();  // "Cancelar"

protected:
    void showEvent(QShowEvent *event) override;
};
