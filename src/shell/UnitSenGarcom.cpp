/*
 * The waiter identification dialog. Leaving the code field looks the code up on the shared query
 * "vendedor" (OpenWaiters) and shows the waiter's name. "Confirma" reopens the same query and
 * checks the typed password against each row's CEP, leaving the code as typed in SelectedCode when
 * a row passes. Both lookups run inside msg::Guarded. When the guard fails, the lookup's outcome
 * is dropped and "Confirma" leaves the dialog open. CodeValue keeps any text that is not a 32-bit
 * whole number away from the query.
 */
#include "shell/Guarded.h"
#include "shell/UnitSenGarcom.h"
#include "shell/Messages.h"

#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/LayoutHelpers.h"
#include "shell/Passwords.h"
#include "shell/UnitLogon.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <limits>

namespace {

// The waiter code as a number; false for a text that is not a whole number
// (no waiter has such a code).
bool CodeValue(const QString &text, qint64 *value) {
    // CODIGO is an INTEGER: a number outside its range is no waiter's either.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,18}$"));
    // Trimmed, so " 12 " passes. The pattern allows at most 18 digits, so toLongLong below cannot
    // overflow a qint64.
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch())
        return false;
    *value = t.toLongLong();
    // A text such as "3000000000" matches the pattern but lies beyond qint32, so it answers false,
    // as an unknown code would.
    return *value >= std::numeric_limits<qint32>::min() && *value <= std::numeric_limits<qint32>::max();
}

// Opens the waiters of that code on the shared query "vendedor"; false when
// the code cannot be a waiter's.
bool OpenWaiters(const QString &code) {
    qint64 value = 0;
    // A code that fails here opens nothing, so the query keeps whatever rows it held before.
    if (!CodeValue(code, &value))
        return false;
    // The checked number is bound, not the text: "012" and "12" look up the same waiter.
    RunSql(QStringLiteral("vendedor"), QStringLiteral("select * from vendedor where codigo = ?"),
           QStringLiteral("OPEN"), {value});
    return true;
}

void StoreRehashed(const QVariant &id, const QString &typedPassword) {
    // A plain-text password of an older database is stored hashed once its
    // waiter has passed; a failure leaves the old value, which still works.
    try {
        // The update runs on a query of its own, not on the shared "vendedor" one whose rows the
        // caller's loop is walking.
        TQuery update(QStringLiteral("RehashVendedor"));
        update.SetSql(QStringLiteral("update vendedor set cep = ? where id = ?"), {HashPassword(typedPassword), id});
        update.ExecSql(Logon()->Connection(), Logon()->CurrentTransaction());
    } catch (const fb::Error &e) {
        qWarning("A senha de um garcom nao pode ser regravada: %s", qPrintable(e.message()));
    }
}

} // namespace

TFormSenGarcom::TFormSenGarcom(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormSenGarcom"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Selecione um Garçom"));
    setFixedSize(497, 290);

    Panel4 = TitleBar(this, "Panel4", QStringLiteral("Identificação do Garçon"), QRect(0, 0, 497, 49));
    Panel1 = Child<QFrame>(this, "Panel1", QRect(0, 49, 497, 241));

    Label80 = MakeLabel(Panel1, "Label80", QStringLiteral("Codigo"), QRect(32, 18, 120, 20));
    Edit42 = Child<QLineEdit>(Panel1, "Edit42", QRect(32, 40, 121, 29));
    // "0" is the one code that, when no waiter has it, draws no warning in Edit42Exit.
    Edit42->setText(QStringLiteral("0"));

    Label79 = MakeLabel(Panel1, "Label79", QStringLiteral("Nome do Garçom"), QRect(172, 40, 300, 29));

    Label81 = MakeLabel(Panel1, "Label81", QStringLiteral("Senha"), QRect(32, 86, 120, 20));
    Edit43 = Child<QLineEdit>(Panel1, "Edit43", QRect(32, 108, 121, 29));
    Edit43->setText(QStringLiteral("0"));
    Edit43->setEchoMode(QLineEdit::Password);

    for (QLabel *label : {Label80, Label79, Label81})
        label->setFont(PixelFont(15, true));
    for (QLineEdit *edit : {Edit42, Edit43})
        edit->setFont(PixelFont(16, true));
    OnFieldExit(Edit42, this, [this] { Edit42Exit(); });  // leaving the code shows the waiter's name
    Label80->setBuddy(Edit42);
    Label81->setBuddy(Edit43);

    BitBtn2 = MakeButton<QPushButton>(Panel1, "BitBtn2", QStringLiteral("Retornar"), QRect(32, 172, 140, 44),
                                      "go-previous");
    ClosesWindow(BitBtn2);
    BitBtn1 = MakeButton<QPushButton>(Panel1, "BitBtn1", QStringLiteral("Confirma"), QRect(325, 172, 140, 44),
                                      "dialog-ok");
    for (QPushButton *button : {BitBtn1, BitBtn2})
        button->setFont(PixelFont(15, true));
    connect(BitBtn1, &QPushButton::clicked, this, &TFormSenGarcom::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormSenGarcom::BitBtn2Click);
    // The password is selected only when the focus actually arrived there.
    OnEnter(Edit42, [this] {
        Edit43->setFocus(Qt::OtherFocusReason);
        if (Edit43->hasFocus())
            Edit43->selectAll();
    });
    OnEnter(Edit43, [this] { BitBtn1->setFocus(Qt::OtherFocusReason); });

    setTabOrder(Edit42, Edit43);
    setTabOrder(Edit43, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);

    // Creation: no waiter chosen yet.
    SelectedCode.clear();
}

void TFormSenGarcom::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormSenGarcom::FormShow() {
    SetControlColor(Panel4, TitleColor);
    SetControlColor(Panel1, BackgroundColor);
    CenterOnMainWindow(this);
    Edit42->setFocus(Qt::OtherFocusReason);
    Edit42->selectAll();  // typing replaces the initial "0"
}

void TFormSenGarcom::Edit42Exit() {
    // Static, so the flag is shared by every instance of this dialog.
    static bool running = false;  // the message below moves the focus again
    if (running)
        return;
    const QString code = Edit42->text().trimmed();
    // An empty code makes no lookup and draws no warning.
    if (code.isEmpty())
        return;
    running = true;
    bool found = false;
    // When the guard fails, the flag is reset and the focus is left where it is.
    if (!msg::Guarded(this, [&] {
            if (OpenWaiters(code) && !Logon()->Vendedor->IsEmpty()) {
                found = true;
                // Only the first 12 characters of the name are shown.
                Label79->setText(Logon()->Vendedor->FieldByName(QStringLiteral("NOME")).AsString().left(12));
            }
        })) {
        running = false;
        return;
    }
    if (found) {
        Edit43->setFocus(Qt::OtherFocusReason);
        Edit43->selectAll();
    } else if (code != QLatin1String("0")) {
        msg::Warn(QStringLiteral(" Garcom não Localizado.. "));
        Edit42->clear();
        Edit42->setFocus(Qt::OtherFocusReason);
    }
    running = false;
}

void TFormSenGarcom::BitBtn1Click() {
    // The dialog closes with SelectedCode empty for a blank code, a code CodeValue refuses or a
    // password no row accepts. It stays open only when the guard fails.
    SelectedCode.clear();
    if (!Edit42->text().trimmed().isEmpty()) {
        if (!msg::Guarded(this, [&] {
                if (OpenWaiters(Edit42->text())) {
                    TQuery *waiters = Logon()->Vendedor;
                    // Several rows may share the code. The first row whose CEP accepts the
                    // password wins.
                    for (waiters->First(); !waiters->Eof(); waiters->Next()) {
                        bool rehash = false;
                        if (!VerifyPassword(waiters->FieldByName(QStringLiteral("CEP")).AsString(), Edit43->text(),
                                            &rehash))
                            continue;
                        // The text is stored untrimmed, exactly as typed.
                        SelectedCode = Edit42->text();
                        if (rehash)
                            StoreRehashed(waiters->FieldByName(QStringLiteral("ID")).Value(), Edit43->text());
                        break;
                    }
                }
            }))
            return;
    }
    accept();
}

// SelectedCode is left as it is: empty, unless an earlier "Confirma" on this dialog set it.
void TFormSenGarcom::BitBtn2Click() { reject(); }
