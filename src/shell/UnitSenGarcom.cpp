#include "shell/UnitSenGarcom.h"

#include "shell/Globals.h"
#include "shell/LayoutHelpers.h"
#include "shell/Passwords.h"
#include "shell/UnitLogon.h"
#include "shell/UnitMensagem.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <limits>

namespace {

QFont PixelFont(int pixels, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The waiter code as a number; false for a text that is not a whole number
// (no waiter has such a code).
bool CodeValue(const QString &text, qint64 *value) {
    // CODIGO is an INTEGER: a number outside its range is no waiter's either.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,18}$"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch())
        return false;
    *value = t.toLongLong();
    return *value >= std::numeric_limits<qint32>::min() && *value <= std::numeric_limits<qint32>::max();
}

// Opens the waiters of that code on the shared query "vendedor"; false when
// the code cannot be a waiter's.
bool OpenWaiters(const QString &code) {
    qint64 value = 0;
    if (!CodeValue(code, &value))
        return false;
    RunSql(QStringLiteral("vendedor"), QStringLiteral("select * from vendedor where codigo = ?"),
           QStringLiteral("OPEN"), {value});
    return true;
}

void StoreRehashed(const QVariant &id, const QString &typedPassword) {
    // A plain-text password of an older database is stored hashed once its
    // waiter has passed; a failure leaves the old value, which still works.
    try {
        TQuery update(QStringLiteral("RehashVendedor"));
        update.SetSql(QStringLiteral("update vendedor set cep = ? where id = ?"), {HashPassword(typedPassword), id});
        update.ExecSql(Logon()->Connection(), Logon()->CurrentTransaction());
    } catch (const fb::Error &e) {
        qWarning("A senha de um garcom nao pode ser regravada: %s", qPrintable(e.message()));
    }
}

void ShowDatabaseError(const fb::Error &e) {
    AskUser(QStringLiteral("Banco de Dados"), e.userMessage(), QStringLiteral("1"));
}

} // namespace

TFormSenGarcom::TFormSenGarcom(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormSenGarcom"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Selecione um Garçom"));
    setFixedSize(497, 290);

    Panel4 = new QLabel(QStringLiteral("Identificação do Garçon"), this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setGeometry(0, 0, 497, 49);
    Panel4->setAlignment(Qt::AlignCenter);
    Panel4->setFont(PixelFont(21, true));
    QPalette white = Panel4->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    Panel4->setPalette(white);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 49, 497, 241);

    Label80 = new QLabel(QStringLiteral("Codigo"), Panel1);
    Label80->setObjectName(QStringLiteral("Label80"));
    Label80->setGeometry(32, 18, 120, 20);
    Edit42 = new QLineEdit(QStringLiteral("0"), Panel1);
    Edit42->setObjectName(QStringLiteral("Edit42"));
    Edit42->setGeometry(32, 40, 121, 29);

    Label79 = new QLabel(QStringLiteral("Nome do Garçom"), Panel1);
    Label79->setObjectName(QStringLiteral("Label79"));
    Label79->setGeometry(172, 40, 300, 29);

    Label81 = new QLabel(QStringLiteral("Senha"), Panel1);
    Label81->setObjectName(QStringLiteral("Label81"));
    Label81->setGeometry(32, 86, 120, 20);
    Edit43 = new QLineEdit(QStringLiteral("0"), Panel1);
    Edit43->setObjectName(QStringLiteral("Edit43"));
    Edit43->setGeometry(32, 108, 121, 29);
    Edit43->setEchoMode(QLineEdit::Password);

    for (QLabel *label : {Label80, Label79, Label81})
        label->setFont(PixelFont(15, true));
    for (QLineEdit *edit : {Edit42, Edit43}) {
        edit->setFont(PixelFont(16, true));
        edit->installEventFilter(this);
    }
    Label80->setBuddy(Edit42);
    Label81->setBuddy(Edit43);

    BitBtn2 = new QPushButton(QStringLiteral("Retornar"), Panel1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setIcon(QIcon::fromTheme(QStringLiteral("go-previous")));
    BitBtn2->setGeometry(32, 172, 140, 44);
    BitBtn1 = new QPushButton(QStringLiteral("Confirma"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setIcon(QIcon::fromTheme(QStringLiteral("dialog-ok")));
    BitBtn1->setGeometry(325, 172, 140, 44);
    for (QPushButton *button : {BitBtn1, BitBtn2})
        button->setFont(PixelFont(15, true));
    connect(BitBtn1, &QPushButton::clicked, this, &TFormSenGarcom::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormSenGarcom::BitBtn2Click);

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
    // Centred on the main window; without one on screen, on the screen.
    QRect anchor;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow *>(w) && w->isVisible()) {
            anchor = w->frameGeometry();
            break;
        }
    }
    if (anchor.isNull())
        if (QScreen *screen = QGuiApplication::primaryScreen())
            anchor = screen->availableGeometry();
    if (!anchor.isNull())
        move(anchor.center() - QPoint(width() / 2, height() / 2));
    Edit42->setFocus(Qt::OtherFocusReason);
    Edit42->selectAll();  // typing replaces the initial "0"
}

bool TFormSenGarcom::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == Edit42) {
                Edit43->setFocus(Qt::OtherFocusReason);
                if (Edit43->hasFocus())
                    Edit43->selectAll();
                return true;
            }
            if (watched == Edit43) {
                BitBtn1->setFocus(Qt::OtherFocusReason);
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusOut && watched == Edit42) {
        // Leaving the field, not the window (a message shown over it, a menu).
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Edit42Exit();
    }
    return QDialog::eventFilter(watched, event);
}

void TFormSenGarcom::Edit42Exit() {
    static bool running = false;  // the message below moves the focus again
    if (running)
        return;
    const QString code = Edit42->text().trimmed();
    if (code.isEmpty())
        return;
    running = true;
    bool found = false;
    try {
        if (OpenWaiters(code) && !Logon()->Vendedor->IsEmpty()) {
            found = true;
            Label79->setText(Logon()->Vendedor->FieldByName(QStringLiteral("NOME")).AsString().left(12));
        }
    } catch (const fb::Error &e) {
        ShowDatabaseError(e);
        running = false;
        return;
    }
    if (found) {
        Edit43->setFocus(Qt::OtherFocusReason);
        Edit43->selectAll();
    } else if (code != QLatin1String("0")) {
        AskUser(QStringLiteral("ATENÇÃO"), QStringLiteral(" Garcom não Localizado.. "), QStringLiteral("1"));
        Edit42->clear();
        Edit42->setFocus(Qt::OtherFocusReason);
    }
    running = false;
}

void TFormSenGarcom::BitBtn1Click() {
    SelectedCode.clear();
    if (!Edit42->text().trimmed().isEmpty()) {
        try {
            if (OpenWaiters(Edit42->text())) {
                TQuery *waiters = Logon()->Vendedor;
                for (waiters->First(); !waiters->Eof(); waiters->Next()) {
                    bool rehash = false;
                    if (!VerifyPassword(waiters->FieldByName(QStringLiteral("CEP")).AsString(), Edit43->text(),
                                        &rehash))
                        continue;
                    SelectedCode = Edit42->text();
                    if (rehash)
                        StoreRehashed(waiters->FieldByName(QStringLiteral("ID")).Value(), Edit43->text());
                    break;
                }
            }
        } catch (const fb::Error &e) {
            ShowDatabaseError(e);
            return;
        }
    }
    accept();
}

void TFormSenGarcom::BitBtn2Click() { reject(); }
