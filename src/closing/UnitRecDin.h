#pragma once
// "Recebimentos": the first step of paying a tab. It confirms which tab is
// paid, whether it pays the cover charge ("Confirma Couver") and the service
// charge ("Confirma Tx Serviço"), and which other tabs are joined to it. The
// order screen's F9 shows it with the tab label and reads the label back:
//
//     TFormRecDin form(this, &JuntaMesa);
//     form.Edit7->setText(Edit1->text());
//     form.exec();
//     Edit1->setText(form.Edit7->text().trimmed());
//
// Showing it proposes the two flags: the choices made at the pre-bill for a
// pre-billed tab (CABMESA.STATUS 1); otherwise "S" for each charge whose
// setup.INI value (line 1 the service percentage, line 2 the cover charge)
// is not zero, "N" when it is zero or setup.INI is missing; "N" and "N" for a
// delivery tab (a label above 1,000,000). With option bit 32 of OptionMaskB
// the flags cannot be changed.
//
// "&Confirma" fills the joined-tabs list (the paid tab first, then each
// joined tab typed, in field order), writes the two flags on the paid tab
// (CABMESA.TAXA, CABMESA.COUVER; joined tabs keep theirs) when it exists, and
// closes. The six joined-tab fields are laid out but hidden, as in the
// original screen: the list normally holds the paid tab alone. The payment
// charges nothing for a flag that is exactly "N" and charges for anything
// else.
//
// A database error is shown and the window stays open. Esc closes it without
// writing anything (Confirmed() stays false): F9 then pays nothing.
#include <QDialog>
#include <QString>
#include <QStringList>

class QEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

namespace closing {
// The label of the tab field as "Recebimentos" keeps it: a whole number with
// six digits, other text trimmed, nothing "0".
QString PaidTabLabel(const QString &typed);
// Writes the two charge flags on the tab with that label; answers the rows
// touched. Database errors reach the caller.
int WriteCharges(const QString &label, const QString &service, const QString &cover);
} // namespace closing

class TFormRecDin : public QDialog {
    Q_OBJECT
public:
    // joinedTabs: the order screen's list of joined tabs (TFormBalcao::JuntaMesa),
    // appended to by "&Confirma"; may be null.
    explicit TFormRecDin(QWidget *parent = nullptr, QStringList *joinedTabs = nullptr);

    QFrame *Panel1;          // the frame
    QLabel *Panel2;          // title "Fechamento Comanda / Pagamento"
    QFrame *Panel3;          // the body
    QLabel *Label7;          // "Comanda/Mesa"
    QLineEdit *Edit7;        // the tab label; set by the opener, read back
    QLabel *Label12;         // "Confirma Couver"
    QLineEdit *Edit12;       // cover charge flag
    QLabel *Label13;         // "Confirma Tx Serviço"
    QLineEdit *Edit13;       // service charge flag
    QLabel *Label14;         // "S/N" beside the flags
    QLabel *Label15;         // "S/N"
    QLabel *Label16;         // "Outras mesas juntas" (hidden)
    QLineEdit *Edit16, *Edit17, *Edit18, *Edit19, *Edit20, *Edit21;  // joined tabs (hidden)
    QLabel *Label17, *Label18, *Label19, *Label20, *Label21, *Label22;  // "Mesa 2" .. "Mesa 7" (hidden)
    QLineEdit *Edit3;        // hidden: service percentage from setup.INI
    QLineEdit *Edit5;        // hidden: cover charge from setup.INI
    QFrame *Panel4;          // the button bar
    QPushButton *BitBtn14;   // "&Confirma"

    // The joined tabs of the last "&Confirma", paid tab first.
    const QStringList &JoinedLabels() const { return joined_; }
    // True once "&Confirma" has written the choices (or found no tab to write them on).
    bool Confirmed() const { return confirmed_; }

    void FormShow();
    void Edit7Exit();
    void JoinedFieldExit(QLineEdit *field);
    void BitBtn14Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Reads the tab's header; true when it exists. Its STATUS and flags are
    // left in the shared CabMesa query.
    bool ReadTab(const QString &label);
    void LoadFlagsWhenPreBilled();
    QLineEdit *JoinedField(int i) const;

    QStringList *juntaMesa_;
    QStringList joined_;
    bool confirmed_ = false;
};
