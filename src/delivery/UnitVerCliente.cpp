#include "delivery/UnitVerCliente.h"

#include "shell/FormKit.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/UnitLogon.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
constexpr int kTitleHeight = 40;
}

TFormVerCliente::TFormVerCliente(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed = OpenThemedWindow(this, "FormVerCliente", QStringLiteral("Dados do Cliente"),
                                                      QStringLiteral("CLIENTE DELIVERY"), QSize(560, 420),
                                                      kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    SpeedButton2 = TitleCloseButton(Panel2, "SpeedButton2", kTitleHeight);
    connect(SpeedButton2, &QToolButton::clicked, this, &QDialog::reject);
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);

    MakeLabel(Panel3, "Label1", QStringLiteral("Fone"), QRect(12, 10, 60, 22));
    Label2 = MakeLabel(Panel3, "Label2", QString(), QRect(80, 10, 200, 22));
    Label2->setFont(PixelFont(16, true));

    struct Field {
        QLineEdit **edit;
        const char *name;
        const char *label;
        QString caption;
        QRect rect;
        int length;
    };
    const Field fields[] = {
        {&Edit29, "Edit29", "Label3", QStringLiteral("Nome"), QRect(12, 58, 400, 24), 40},
        {&Edit30, "Edit30", "Label4", QStringLiteral("Endereco"), QRect(12, 106, 400, 24), 40},
        {&Edit31, "Edit31", "Label5", QStringLiteral("Bairro"), QRect(12, 154, 220, 24), 20},
        {&Edit32, "Edit32", "Label6", QStringLiteral("Cidade"), QRect(242, 154, 220, 24), 20},
        {&Edit47, "Edit47", "Label7", QStringLiteral("Estado"), QRect(472, 154, 50, 24), 2},
        {&Edit1, "Edit1", "Label8", QStringLiteral("P. Referencia"), QRect(12, 202, 510, 24), 60},
        {&Edit2, "Edit2", "Label9", QStringLiteral("Observação"), QRect(12, 250, 510, 24), 60},
    };
    QLineEdit *previous = nullptr;
    for (const Field &f : fields) {
        MakeLabel(Panel3, f.label, f.caption, QRect(f.rect.x(), f.rect.y() - 20, f.rect.width(), 20));
        *f.edit = Child<QLineEdit>(Panel3, f.name, f.rect);
        (*f.edit)->setMaxLength(f.length);
        UpperCaseAlways(*f.edit);
        if (previous) {
            QLineEdit *next = *f.edit;
            OnEnter(previous, [next] { next->setFocus(); });
        }
        previous = *f.edit;
    }
    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("Confirme"),
                                      QRect(Panel3->width() - 172, Panel3->height() - 60, 160, 48), "dialog-ok");
    BitBtn1->setFont(PixelFont(15, true));
    OnEnter(Edit2, [this] { BitBtn1->setFocus(); });
    connect(BitBtn1, &QPushButton::clicked, this, &TFormVerCliente::BitBtn1Click);
}

void TFormVerCliente::ShowCustomer(const delivery::Customer &c) {
    // The phone the desk found the customer by; the customer is saved by its code.
    code_ = c.code;
    Label2->setText(c.fone.isEmpty() ? QString::number(c.code) : c.fone);
    Edit29->setText(c.nome);
    Edit30->setText(c.endereco);
    Edit31->setText(c.cendereco);
    Edit32->setText(c.cidade);
    Edit47->setText(c.estado);
    Edit1->setText(c.ref);
    Edit2->clear();
}

void TFormVerCliente::BitBtn1Click() {
    delivery::CustomerData d;
    d.code = code_ != 0 ? code_ : Label2->text().trimmed().toLongLong();
    d.nome = Edit29->text();
    d.endereco = Edit30->text();
    d.cendereco = Edit31->text();
    d.cidade = Edit32->text();
    d.estado = Edit47->text();
    d.ref = Edit1->text();
    d.obs = Edit2->text();
    try {
        delivery::SaveCustomer(Logon()->Connection(), d);
    } catch (const fb::Error &e) {
        msg::DatabaseError(QStringLiteral("Os dados do cliente não foram gravados.\n") + e.userMessage());
        return;
    }
    accept();
}

void TFormVerCliente::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    ApplyTheme(Panel1, {Panel3}, Panel2);
    CenterOnMainWindow(this, parentWidget());
    Edit29->setFocus();
}
