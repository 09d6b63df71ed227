#pragma once
// "Relação de clientes": the list of every customer by name, previewed; the
// window closes once the report is out. The customers' birthdays and
// weddings in a period are listed from here too ("Aniversariantes /
// Casamentos"). The list holds personal data: its command asks for the
// customer register's right.
#include "reports/PartyLists.h"
#include "reportkit/ReportFrame.h"

class QPushButton;

namespace reports {

// The customer and supplier lists' window: no inputs, "&Imprimir" previews
// the list and closes the window.
class PartyListFrame : public ReportFrame {
    Q_OBJECT
public:
    PartyListFrame(QWidget *parent, PartyKind kind, const char *objectName, const QString &caption,
                   const QString &title, const QString &heading);

    void Build() override;

private:
    PartyKind kind_;
};

} // namespace reports

class TFormRelCli : public reports::PartyListFrame {
    Q_OBJECT
public:
    explicit TFormRelCli(QWidget *parent = nullptr);

    QPushButton *BtnAniversario;   // opens the birthday and wedding list

    void BtnAniversarioClick();
};
