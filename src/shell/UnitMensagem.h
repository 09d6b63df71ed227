#pragma once
// The message window: title, text and kind ("1" = one Ok button, else
// Sim/Não); answers "S" or "N".
#include <QDialog>
#include <QPointer>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QResizeEvent;
class QShowEvent;
class QTextEdit;

// Shows the text under the title in a modal TFormMensagem and returns "S"
// ("Ok" or "Sim") or "N" ("Não", or the window closed without a button).
QString AskUser(const QString &title, const QString &text, const QString &kind);

// A database failure told to the user: its message under the title "Banco de
// Dados", with one Ok button.
void ShowDatabaseError(const QString &message);

class TFormMensagem : public QDialog {
    Q_OBJECT
public:
    explicit TFormMensagem(QWidget *parent = nullptr);

    // The call, filled before the window is shown, and its answer.
    QString Title;
    QString Message;
    QString Kind;            // "1": one "Ok" button; anything else: "Sim" and "Não"
    QString Answer = "N";    // "S" after BitBtn1, "N" after BitBtn2 or without a button
    QPointer<QWidget> Caller;  // the window it is raised over (centred on it)

    QFrame *Panel3;          // the frame
    QLabel *Panel4;          // the title bar
    QFrame *Panel1;          // the content panel
    QTextEdit *Memo1;        // the message
    QPushButton *BitBtn1;    // "Ok" / "Sim": answers "S"
    QPushButton *BitBtn2;    // "Não": answers "N"

    // Number of lines the message takes in Memo1, wrapped lines included.
    int MessageLines() const;

    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};
