/*
 * A dialog for the company's registration data. It builds seven labelled, upper-case fields from a
 * column table and fills them with the single company identity. "Retornar/Salvar" writes the
 * fields back and copies their values into the Company* variables. Load keeps the texts as read in
 * stored_. A filled field whose column locks once stored becomes read-only, and BitBtn1Click takes
 * its stored text rather than the edit's text. If the read fails, every field and the button are
 * disabled.
 */
#include "catalog/UnitEmpresa.h"

#include "catalog/CompanyStore.h"
#include "shell/RegisterKit.h"
#include "platform/AnsiText.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/RowCheck.h"
#include "shell/UnitLogon.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kWidth = 560;
constexpr int kHeight = 420;

// One field of the form. The edit goes 18 pixels under the caption rectangle `label`, with the
// same x and width, and is 26 pixels high.
struct Column {
    const char *name;
    const char *caption;
    const char *hint;
    int length;
    bool fixedOnceStored;
    QRect label;  // the edit sits under its caption
};
// Index i pairs a caption, the edit DBEdit(i+1) and the value Values() gives at i, so the three
// orders must match; for example, index 4 is CNPJ, DBEdit5 and c.cnpj.
const Column kColumns[] = {
    {"EMPRESA", "Empresa", "Nome da Empresa", 40, true, QRect(16, 12, 500, 16)},
    {"ENDERECO", "Endereço", "Endereço da Empresa", 40, true, QRect(16, 60, 500, 16)},
    {"CIDADE", "Cidade", nullptr, 20, true, QRect(16, 108, 250, 16)},
    {"ESTADO", "Estado", nullptr, 2, true, QRect(280, 108, 60, 16)},
    {"CNPJ", "CNPJ", nullptr, 20, false, QRect(16, 156, 240, 16)},
    {"IESTADUAL", "I Estadual", nullptr, 20, false, QRect(276, 156, 240, 16)},
    {"FAX", "Telefone", "Fone", 20, false, QRect(16, 204, 240, 16)},
};
constexpr int kFieldCount = int(std::size(kColumns));

} // namespace

TFormEmpresa::TFormEmpresa(QWidget *parent) : QDialog(parent) {
    const regkit::ThemedFrame frame =
        regkit::MakeThemedFrame(this, "FormEmpresa", QStringLiteral("Cadastro da Empresa"),
                                QStringLiteral("Cadastro da Empresa"), QSize(kWidth, kHeight));
    Panel1 = frame.frame;
    Panel2 = frame.title;
    const QRect body = frame.body;
    Panel3 = regkit::MakePanel(Panel1, "Panel3", body);

    // Addresses of the members, so the loop can store each edit it creates into its named member.
    QLineEdit **edits[kFieldCount] = {&DBEdit1, &DBEdit2, &DBEdit3, &DBEdit4, &DBEdit5, &DBEdit6, &DBEdit7};
    for (int i = 0; i < kFieldCount; ++i) {
        const Column &c = kColumns[i];
        const QByteArray labelName = "Label" + QByteArray::number(i + 1);
        const QByteArray editName = "DBEdit" + QByteArray::number(i + 1);
        QLabel *label = MakeLabel(Panel3, labelName.constData(), QString::fromUtf8(c.caption), c.label);
        label->setFont(PixelFont(13, true));
        auto *edit = Child<QLineEdit>(Panel3, editName.constData(),
                                      QRect(c.label.x(), c.label.y() + 18, c.label.width(), 26));
        edit->setFont(PixelFont(15, false));
        edit->setMaxLength(c.length);
        if (c.hint)
            edit->setToolTip(QString::fromUtf8(c.hint));
        UpperCaseTyping(edit);
        label->setBuddy(edit);
        *edits[i] = edit;
    }
    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("Retornar/Salvar"),
                                      QRect(body.width() - 196, body.height() - 70, 180, 56), "document-save");
    BitBtn1->setFont(PixelFont(14, true));
    BitBtn1->setToolTip(QStringLiteral("Confirma e retornar ao menu principal"));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    // Enter moves down the form; from "I Estadual" and "Telefone" to the button.
    const QVector<QLineEdit *> order{DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBEdit6};
    // Chains Enter through DBEdit1 to DBEdit6 (i runs from 0 to 4). DBEdit6 and DBEdit7 are wired
    // to the button below.
    for (int i = 0; i + 1 < order.size(); ++i) {
        QLineEdit *next = order[i + 1];
        OnEnter(order[i], [next] { next->setFocus(Qt::TabFocusReason); });
    }
    OnEnter(DBEdit6, [this] { BitBtn1->setFocus(Qt::TabFocusReason); });
    OnEnter(DBEdit7, [this] { BitBtn1->setFocus(Qt::TabFocusReason); });

    // Runs after BitBtn1 exists, because a failed read disables it.
    Load();
}

namespace {

// The identity's texts in the order of the fields.
QStringList Values(const catalog::CompanyIdentity &c) {
    return {c.empresa, c.endereco, c.cidade, c.estado, c.cnpj, c.iestadual, c.fax};
}

} // namespace

void TFormEmpresa::Load() {
    QLineEdit *const edits[kFieldCount] = {DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBEdit6, DBEdit7};
    stored_.clear();
    if (!msg::Guarded(this, [&] {
            const std::optional<catalog::CompanyIdentity> company = catalog::ReadCompany(DataConnection());
            read_ = company;
            hasRow_ = company.has_value();
            stored_ = Values(company.value_or(catalog::CompanyIdentity{}));
        })) {
        // Nothing to show and nothing to save over: the fields stay closed.
        stored_.clear();
        // Seven empty strings keep stored_[i] in range, both for the loop below and for
        // BitBtn1Click.
        for (int i = 0; i < kFieldCount; ++i)
            stored_ << QString();
        for (QLineEdit *edit : edits)
            edit->setEnabled(false);
        BitBtn1->setEnabled(false);
    }
    // For example, CIDADE read as "SAO PAULO" becomes read-only, while a filled CNPJ stays
    // editable because its column does not lock.
    for (int i = 0; i < kFieldCount; ++i) {
        QLineEdit *edit = edits[i];
        edit->setText(stored_[i]);
        // The identity of the company is entered once, then shown only.
        edit->setReadOnly(kColumns[i].fixedOnceStored && !stored_[i].trimmed().isEmpty());
    }
}

bool TFormEmpresa::BitBtn1Click() {
    QLineEdit *const edits[kFieldCount] = {DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBEdit6, DBEdit7};
    QStringList values;
    for (int i = 0; i < kFieldCount; ++i) {
        // A locked field gives its stored text unchanged and untrimmed, so text in a read-only
        // edit never reaches the write.
        const QString text = edits[i]->isReadOnly() ? stored_[i] : edits[i]->text().trimmed();
        if (!ansi::Representable(text)) {
            msg::Warn(QStringLiteral("O campo \"%1\" tem caracteres que não podem ser gravados.\nNada foi gravado.")
                          .arg(QString::fromUtf8(kColumns[i].caption)));
            edits[i]->setFocus(Qt::OtherFocusReason);
            return false;
        }
        values << text;
    }

    // Writes only when something differs or no row exists yet. With no row, even seven empty
    // values are written so the row gets created.
    if (values != stored_ || !hasRow_) {
        bool changedElsewhere = false;
        // The RowChanged case is noted and rethrown, so Guarded still reports the failure. Only
        // that case reloads the fields; any other failure leaves the typed values in place and the
        // dialog open.
        if (!msg::Guarded(this, [&] {
                try {
                    catalog::SaveCompany(DataConnection(), read_,
                                         {values[0], values[1], values[2], values[3], values[4], values[5], values[6]});
                } catch (const rowcheck::RowChanged &) {
                    changedElsewhere = true;
                    throw;
                }
            })) {
            if (changedElsewhere)
                Load();  // the identity as it is now
            return false;
        }
    }

    // Reached only when the row was written or nothing changed.
    CompanyName = values[0];
    CompanyAddress = values[1];
    CompanyCity = values[2];
    CompanyState = values[3];
    CompanyCnpj = values[4];
    CompanyStateRegistration = values[5];
    CompanyPhone = values[6];
    accept();
    return true;
}

void TFormEmpresa::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormEmpresa::FormShow() {
    ApplyTheme(Panel1, {Panel3}, Panel2);
    CenterOnMainWindow(this);
    // Focus starts on CNPJ, the first field whose column never locks.
    DBEdit5->setFocus(Qt::OtherFocusReason);
}
