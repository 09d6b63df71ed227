/*
 * Builds the four-row fraction dialog and drives it through a FocusFlow. Each row's code field
 * runs EditExit when the user leaves it; that pads the code, looks it up and shows the product
 * name. Return moves on like Tab, and the search buttons fill a field from the product picker.
 * Every change rebuilds the Memo1 preview through SpeedButton4Click. BitBtn1Click first settles
 * any exit still pending, then rebuilds the preview, strips the codes of their padding and writes
 * the results into the shared SelectedCode and PickedItemText.
 */
#include "orders/Fracao.h"

#include "orders/FocusFlow.h"
#include "orders/ProductSizes.h"
#include "platform/AnsiText.h"
#include "platform/DataSet.h"
#include "platform/NumberText.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"
#include "shell/Pickers.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/LayoutHelpers.h"
#include "shell/UnitLogon.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <cmath>

namespace {

constexpr int kWidth = 560;
constexpr int kHeight = 430;
constexpr int kTitleHeight = 49;
constexpr int kRowHeight = 44;
// Serves both as the edit's maximum length and as LookUp's upper bound, so a longer code is
// refused before any query is run.
constexpr int kProductCodeLength = 14;   // PRODUTOS.CODIGO

} // namespace

TFormFracao::TFormFracao(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormFracao", QStringLiteral("Venda de Pizza Fracionada "),
                         QStringLiteral("Venda de Pizza Fracionada "), QSize(kWidth, kHeight), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    BtnFechar = TitleCloseButton(Panel2, "BtnFechar", kTitleHeight);
    const QRect &body = themed.body;
    Panel3 = FilledPanel(Panel1, "Panel3", body);

    // The name arrays and the member-pointer arrays are parallel, indexed by row: row 0 fills
    // Edit1, Label3 and SpeedButton26, with caption Label2.
    static const char *const editNames[] = {"Edit1", "Edit2", "Edit3", "Edit4"};
    static const char *const labelNames[] = {"Label3", "Label5", "Label7", "Label9"};
    static const char *const searchNames[] = {"SpeedButton26", "SpeedButton1", "SpeedButton2", "SpeedButton3"};
    static const char *const captionNames[] = {"Label2", "Label4", "Label6", "Label8"};
    QLineEdit **edits[] = {&Edit1, &Edit2, &Edit3, &Edit4};
    QLabel **labels[] = {&Label3, &Label5, &Label7, &Label9};
    QToolButton **searches[] = {&SpeedButton26, &SpeedButton1, &SpeedButton2, &SpeedButton3};
    for (int i = 0; i < 4; ++i) {
        // Rows are kRowHeight apart, so for example row 2 (i = 2) sits at y = 10 + 88 = 98.
        const int y = 10 + i * kRowHeight;
        QLabel *caption = MakeLabel(Panel3, captionNames[i], QStringLiteral("Codigo 0%1").arg(i + 1),
                                    QRect(10, y, 84, 30));
        caption->setFont(PixelFont(14, true));
        QLineEdit *edit = Child<QLineEdit>(Panel3, editNames[i], QRect(96, y, 130, 30));
        edit->setFont(PixelFont(16, true));
        edit->setMaxLength(kProductCodeLength);
        UpperCaseTyping(edit);
        caption->setBuddy(edit);
        QToolButton *search = MakeButton<QToolButton>(Panel3, searchNames[i], QString(), QRect(230, y, 32, 30),
                                                      "edit-find");
        // Because the button takes no focus, clicking it does not leave the code field, so no exit
        // runs before the picker opens; SearchClick moves the focus itself afterwards.
        search->setFocusPolicy(Qt::NoFocus);
        search->setToolTip(QStringLiteral("Pesquisa Produto"));
        QLabel *name = MakeLabel(Panel3, labelNames[i], QStringLiteral("Nome Produto"),
                                 QRect(268, y, body.width() - 278, 30));
        name->setFont(PixelFont(14, true));
        *edits[i] = edit;
        *labels[i] = name;
        *searches[i] = search;
    }

    // 10 + 176 + 4 = 190, just under the fourth row, which ends at 142 + 30 = 172.
    const int memoTop = 10 + 4 * kRowHeight + 4;
    Memo1 = Child<QPlainTextEdit>(Panel3, "Memo1", QRect(10, memoTop, body.width() - 20, 96));
    Memo1->setFont(PixelFont(14, false, Face::Mono));
    Memo1->setReadOnly(true);
    // The preview is read-only and never takes the focus, so Tab goes from Edit4 straight to
    // BitBtn1.
    Memo1->setFocusPolicy(Qt::NoFocus);
    // It is never shown; its clicked signal is wired to SpeedButton4Click like the visible
    // buttons.
    SpeedButton4 = Child<QToolButton>(Panel3, "SpeedButton4", QRect(0, 0, 10, 10));
    SpeedButton4->hide();
    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("Retornar/Confirmar"),
                                      QRect(body.width() - 220, memoTop + 104, 210, 40), "dialog-ok");
    BitBtn1->setFont(PixelFont(15, true));
    // With neither default nor autoDefault set, Return in a code field is left to the OnEnter
    // handler below and does not confirm the dialog.
    BitBtn1->setDefault(false);
    BitBtn1->setAutoDefault(false);

    QWidget::setTabOrder(Edit1, Edit2);
    QWidget::setTabOrder(Edit2, Edit3);
    QWidget::setTabOrder(Edit3, Edit4);
    QWidget::setTabOrder(Edit4, BitBtn1);

    focus_ = new FocusFlow(this);
    for (int k = 1; k <= 4; ++k) {
        // Only an exit handler is given, so entering a field runs nothing; EditExit(k) runs once
        // the flow settles after field k is left.
        focus_->Watch(CodeField(k), {}, [this, k] { EditExit(k); });
        // Enter moves on to the next field, as Tab does.
        OnEnter(CodeField(k), [this, k] {
            // Field 4 moves on to the button. Settle then runs field k's exit at once instead of
            // waiting for the flow's queued settling.
            if (k < 4)
                CodeField(k + 1)->setFocus(Qt::TabFocusReason);
            else
                BitBtn1->setFocus(Qt::TabFocusReason);
            focus_->Settle();
        });
    }

    // Rejecting skips BitBtn1Click, so SelectedCode and PickedItemText keep whatever they held.
    connect(BtnFechar, &QToolButton::clicked, this, [this] { reject(); });
    connect(SpeedButton26, &QToolButton::clicked, this, [this] { SpeedButton26Click(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

// Any k outside 1 to 3 (0 or 5 included) gives Edit4; NameLabel does the same with Label9.
QLineEdit *TFormFracao::CodeField(int k) const {
    switch (k) {
    case 1: return Edit1;
    case 2: return Edit2;
    case 3: return Edit3;
    default: return Edit4;
    }
}

QLabel *TFormFracao::NameLabel(int k) const {
    switch (k) {
    case 1: return Label3;
    case 2: return Label5;
    case 3: return Label7;
    default: return Label9;
    }
}

void TFormFracao::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    ApplyTheme(Panel1, {Panel3}, Panel2);
    CenterOnMainWindow(this);
    // Puts the user in the first code field each time the dialog is shown.
    focus_->Enter(Edit1);
}

bool TFormFracao::LookUp(const QString &code, QString *name) {
    // An empty code, a code longer than the column, or one that ansi::Representable rejects is
    // reported exactly like an unknown code, without a query.
    if (code.isEmpty() || code.size() > kProductCodeLength || !ansi::Representable(code))
        return false;
    RunSql(QStringLiteral("pesquisa"), QStringLiteral("select codigo,nome from produtos where codigo = ?"),
           QStringLiteral("open"), {code});
    // The row is read back from the shared Logon()->Pesquisa query that RunSql has just opened.
    const TQuery &found = *Logon()->Pesquisa;
    if (found.IsEmpty())
        return false;
    *name = found.FieldByName(QStringLiteral("NOME")).AsString();
    return true;
}

void TFormFracao::EditExit(int k) {
    QLineEdit *field = CodeField(k);
    const QString text = field->text().trimmed();
    if (text.isEmpty())
        return;
    double value = 0;
    // A numeric entry is rounded and written with the six-zero pattern, so 12.6 becomes 13 before
    // padding; any other text is kept trimmed.
    const QString code = TryStrToFloat(text, &value) ? FormatFloat(QStringLiteral("000000"), std::round(value)) : text;
    field->setText(code);
    // When Guarded returns false, the preview is not rebuilt. An unknown code empties the field
    // but leaves the label's old text, which FilledNames then ignores.
    if (!msg::Guarded(this, [&] {
            QString name;
            if (LookUp(code, &name))
                NameLabel(k)->setText(name);
            else
                field->clear();
        }))
        return;
    SpeedButton4Click();
}

void TFormFracao::SearchClick(int k) {
    QLineEdit *field = CodeField(k);
    // Both the field and the picked text are cleared before the picker runs, and the field is then
    // refilled from SelectedCode.
    PickedItemText.clear();
    field->clear();
    pick::Product(this);
    field->setText(SelectedCode);
    NameLabel(k)->clear();
    // Nothing was picked, so the field stays empty and keeps the focus.
    if (SelectedCode.isEmpty()) {
        field->clear();
        field->setFocus(Qt::OtherFocusReason);
        focus_->Settle();
        return;
    }
    msg::Guarded(this, [&] {
        QString name;
        if (LookUp(SelectedCode, &name))
            NameLabel(k)->setText(name);
    });
    (k < 4 ? CodeField(k + 1) : field)->setFocus(Qt::OtherFocusReason);
    focus_->Settle();
}

QStringList TFormFracao::FilledNames() const {
    // Empty fields are skipped, so the names close up: fields 1 and 3 filled give a list of two
    // names.
    QStringList names;
    for (int k = 1; k <= 4; ++k)
        if (!CodeField(k)->text().trimmed().isEmpty())
            names << NameLabel(k)->text();
    return names;
}

void TFormFracao::SpeedButton4Click() {
    Memo1->clear();
    const QStringList names = FilledNames();
    // With no field filled, the preview stays cleared.
    if (!names.isEmpty())
        Memo1->setPlainText(orders::FractionName(names));
}

void TFormFracao::BitBtn1Click() {
    // A code typed and not yet left is looked up first.
    focus_->Settle();
    // The name is composed from the same fields as the code, so the two agree
    // whatever the waiter did last.
    SpeedButton4Click();
    QStringList texts;
    int filled = 0;
    for (int k = 1; k <= 4; ++k) {
        QLineEdit *field = CodeField(k);
        const QString text = field->text().trimmed();
        if (!text.isEmpty())
            ++filled;
        // The single-zero pattern strips the padding, so 000012 goes back to 12; non-numeric text
        // and empty fields pass unchanged, and all four texts go to FractionCode in field order.
        double value = 0;
        field->setText(TryStrToFloat(text, &value) ? FormatFloat(QStringLiteral("0"), value) : text);
        texts << field->text();
    }
    // With nothing filled the dialog is still accepted, but both globals keep their earlier
    // values.
    if (filled > 0) {
        SelectedCode = orders::FractionCode(texts);
        PickedItemText = Memo1->toPlainText() + QStringLiteral("\r\n");
    }
    accept();
}
