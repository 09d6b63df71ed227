#pragma once
// The first master user of a new database. Before the first login, when the
// users table has no master who can log in, the start-up takes the name and
// password from "c:\Quorvel\rizav\primeiro.INI" (an unattended install: line
// 0 the name, line 1 the password; the file is deleted once read) or asks
// for them in TFormPrimeiroUsuario (the password twice).
#include <QDialog>
#include <QString>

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
    AlreadyThere,  // a master user exists: nothing asked
    Created,       // the first master user was stored
    Cancelled,     // asked, and the window was closed without one
};

// True when a user with MASTER "S", a name and a password exists.
bool HasMasterUser();
// True when some user has a name and a password.
bool AnyUserCanLogIn();
// Stores a master user with every right and the password hashed. The name is
// stored trimmed and in capitals. Database errors reach the caller as fb::Error.
void CreateMasterUser(const QString &name, const QString &password);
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

    static QString MismatchText();

    void FormShow();
    void BitBtn1Click();  // "Confirmar"
    void BitBtn2Click();  // "Cancelar"

protected:
    void showEvent(QShowEvent *event) override;
};
