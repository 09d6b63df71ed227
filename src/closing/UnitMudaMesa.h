#pragma once
// ": Troca de Mesa :": moves up to five whole tabs (their lines, kitchen-monitor
// rows and advance payments) onto one target tab (closing::MoveTabs), opening
// the target on request, and prints on request the ticket. The order
// screen's "Troca Cliente  de Mesa" opens it with its tab as the first source:
//
//     TFormMudaMesa form(parent, screen.TabLabel(), authoriser);
//     form.exec();
//
// "Confirmar" is enabled while the target is not blank. Every source is
// checked before anything is written; a refusal or a database error leaves
// every tab as it was and the window open.
#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

namespace orders {
class OrderScreen;
}

class TFormMudaMesa : public QDialog {
    Q_OBJECT
public:
    TFormMudaMesa(QWidget *parent = nullptr, const QString &firstSource = QString(),
                  const QString &authoriser = QString());

    QFrame *Panel1;        // the frame
    QLabel *Panel2;        // title "Troca de mesa / Transfere todos os itens"
    QFrame *Panel3;        // the fields
    QLabel *Label5;        // heading
    QLineEdit *Edit1, *Edit4, *Edit5, *Edit6, *Edit7;  // sources 1 to 5
    QLineEdit *Edit2;      // target
    QLineEdit *Edit3;      // reason
    QFrame *Panel4;        // the buttons
    QPushButton *BitBtn1;  // "Confirmar"
    QPushButton *BitBtn4;  // "&2-Retornar"

    void Edit1Exit();
    // Normalises a source field (Edit4 to Edit7).
    void SourceExit(QLineEdit *edit);
    bool Edit2Exit();
    // Enables "Confirmar" while the target is not blank (the window's timer).
    void Timer1Timer();
    void BitBtn1Click();
    void BitBtn4Click();

    // The target the tabs were moved to; empty while nothing was moved.
    const QString &MovedTo() const { return movedTo_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString authoriser_;
    QString movedTo_;
};

namespace closing {
// "Troca Cliente  de Mesa" of the order screen (its guard already passed):
// opens the window with the screen's tab as the first source, then shows the
// target of the move (the tab it was on when nothing moved).
void MoveTabsCommand(orders::OrderScreen &screen);
} // namespace closing
