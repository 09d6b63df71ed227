#pragma once
// The login window: the operator types a user name and password; a match
// leaves LoginName, LoginMaster, LoginRights and CurrentRights; four failed
// presses in a run end the program.
#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

// A user that passed the name and password check.
struct LoginUser {
    int id = 0;
    QString name;    // NOME as stored
    QString master;  // MASTER as stored ("S" = master user)
    int rights = 0;  // SISTEMA (null reads as 0)
};

// Looks the user up by name (bound parameter) and verifies the password
// against the stored hash. Names and passwords are compared trimmed, with the
// letters a to z in capitals. When several rows match, the last one the table
// returns wins. A matching row that still holds a plain-text password is
// stored hashed at once. An empty name never matches. Database errors reach
// the caller as fb::Error.
bool CheckLogin(const QString &typedName, const QString &typedPassword, LoginUser *user);

class TFormProtecao : public QDialog {
    Q_OBJECT
public:
    explicit TFormProtecao(QWidget *parent = nullptr);

    QFrame *Panel2;          // the picture panel
    QLabel *Image2;
    QFrame *Panel1;          // the input panel
    QLabel *Label1;          // "👤"
    QLabel *Label5;          // "Acesso sistema"
    QLabel *Label2;          // the invitation
    QLabel *Label3;          // "👤 Usuário"
    QLineEdit *EditNome;
    QLabel *Label4;          // "🔒 Senha"
    QLineEdit *EditSenha;
    QToolButton *SpeedButton1;  // "Sair"
    QToolButton *SpeedButton2;  // "Entrar"
    QPlainTextEdit *Memo1;      // hidden: reads templogo.ini

    // "S" after a press of "Entrar" that matched, else "N".
    QString Match = QStringLiteral("N");
    // Failed presses of "Entrar" (the window exists once per run).
    int Failures = 0;

    // Texts of the two refusals.
    static QString RefusalText();
    static QString ClosingText();

    void FormCreate();
    void FormShow();
    void SpeedButton1Click();  // "Sair"
    void SpeedButton2Click();  // "Entrar"

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ReadCompany();
};
