/*
 * Edits one payable title at a time in TFormCadDupX, with TFormBusDupX as a list for picking a
 * title. Leaving Duplicata looks the number up and shows the title, or offers to register a new
 * one. Confirmar saves through SavePayable with ShownTitle as the version that was loaded, and
 * Excluir deletes behind master authorisation. shown_ holds the title last loaded, and ShownTitle
 * returns it only while Duplicata still holds that number. busy_ is raised around lookups, pickers
 * and saves so that focus changes caused by dialogs do not start another field-exit lookup.
 * TFormBusDupX hands back the chosen number through the shared SelectedCode.
 */
#include "finance/UnitCadDupX.h"

#include "shell/Pickers.h"
#include "finance/Payables.h"
#include "platform/NumberText.h"
#include "shell/DateField.h"
#include "shell/FieldRows.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/RowsModel.h"
#include "shell/UnitAcessos.h"
#include "shell/UnitLogon.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QTableView>
#include <QToolButton>

namespace {
// Title-bar height passed to OpenThemedWindow by both windows in this file.
constexpr int kTitleHeight = 36;

// Formats a Money amount with the "0.00" pattern, used for Valor and Juros.
QString AmountText(Money m) {
    return FormatFloat(QStringLiteral("0.00"), m.toDouble());
}

// Creates a window-wide shortcut owned by the dialog, so it fires whichever child has focus and is
// destroyed with the window.
void WindowKey(QDialog *window, int key, std::function<void()> action) {
    auto *s = new QShortcut(QKeySequence(key), window);
    s->setContext(Qt::WindowShortcut);
    QObject::connect(s, &QShortcut::activated, window, std::move(action));
}
} // namespace

TFormCadDupX::TFormCadDupX(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed = OpenThemedWindow(this, "FormCadDupX", QStringLiteral("Arquivo de Duplicatas"),
                                                      QStringLiteral("Contas a Pagar"), QSize(560, 420), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);
    const int w = Panel3->width();
    const FieldRows rows(Panel3, PixelFont(14, true), PixelFont(15, true));
    const QString captions[] = {QStringLiteral("Duplicata"), QStringLiteral("Codigo"), QStringLiteral("Fornecedor"),
                                QStringLiteral("Emissao"),   QStringLiteral("Vencimento"), QStringLiteral("Baixa"),
                                QStringLiteral("Valor"),     QStringLiteral("Juros")};
    // Eight captions at a 34-pixel pitch, matching row(i), so caption i sits beside field i.
    for (int i = 0; i < 8; ++i)
        rows.label(QStringLiteral("Label%1").arg(i + 1).toLatin1().constData(), captions[i],
                   QRect(12, 10 + i * 34, 110, 26));
    auto row = [](int i) { return 10 + i * 34; };
    Edit1 = rows.edit("Edit1", QRect(126, row(0), 180, 26));
    Edit1->setMaxLength(finance::kTitleNumberLength);
    UpperCaseTyping(Edit1);
    SpeedButton1 = MakeButton<QToolButton>(Panel3, "SpeedButton1", QStringLiteral("F9/"), QRect(312, row(0), 48, 26),
                                           "edit-find");
    SpeedButton1->setToolTip(QStringLiteral("Localizar duplicata no arquivo"));
    // With no focus policy, clicking the button leaves focus in the field, so that field's exit
    // handler does not run before the search.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    Edit2 = rows.edit("Edit2", QRect(126, row(1), 100, 26));
    UpperCaseTyping(Edit2);
    SpeedButton2 = MakeButton<QToolButton>(Panel3, "SpeedButton2", QString(), QRect(232, row(1), 30, 26), "edit-find");
    SpeedButton2->setToolTip(QStringLiteral("Localizar fornecedor no arquivo"));
    SpeedButton2->setFocusPolicy(Qt::NoFocus);
    Edit3 = rows.edit("Edit3", QRect(126, row(2), w - 138, 26));
    UpperCaseTyping(Edit3);
    MaskEdit1 = rows.edit("MaskEdit1", QRect(126, row(3), 110, 26));
    MaskEdit2 = rows.edit("MaskEdit2", QRect(126, row(4), 110, 26));
    MaskEdit3 = rows.edit("MaskEdit3", QRect(126, row(5), 110, 26));
    Edit4 = rows.edit("Edit4", QRect(126, row(6), 140, 26));
    Edit5 = rows.edit("Edit5", QRect(126, row(7), 140, 26));
    // Each date field gets the date behaviour and is filtered by eventFilter for Space and
    // focus-in.
    for (QLineEdit *d : {MaskEdit1, MaskEdit2, MaskEdit3}) {
        MakeDateField(d);
        d->installEventFilter(this);
    }
    for (QLineEdit *a : {Edit4, Edit5}) {
        // Turns a typed '.' into ','. The cursor is put back where it was, which is valid because
        // the length does not change. Example: "12.5" becomes "12,5".
        connect(a, &QLineEdit::textEdited, a, [a](const QString &text) {
            if (text.contains(u'.')) {
                const int pos = a->cursorPosition();
                a->setText(QString(text).replace(u'.', u','));
                a->setCursorPosition(pos);
            }
        });
    }
    OnFieldExit(Edit1, this, [this] {
        // Skipped while busy_ is set, so a focus change caused by a lookup, a picker or a save
        // does not start another lookup.
        if (!busy_)
            Edit1Exit();
    });
    OnFieldExit(Edit2, this, [this] {
        if (!busy_)
            Edit2Exit();
    });

    const int by = Panel3->height() - 56;
    // Four buttons with three 6-pixel gaps share the width inside 12-pixel margins. With w = 536,
    // for example, bw = (536 - 24 - 18) / 4 = 123.
    const int bw = (w - 24 - 3 * 6) / 4;
    BitBtn5 = MakeButton<QPushButton>(Panel3, "BitBtn5", QStringLiteral("&Excluir"), QRect(12, by, bw, 44), "edit-delete");
    BitBtn2 = MakeButton<QPushButton>(Panel3, "BitBtn2", QStringLiteral("F6/&Baixar"),
                                      QRect(12 + (bw + 6), by, bw, 44), "dialog-positive");
    BitBtn3 = MakeButton<QPushButton>(Panel3, "BitBtn3", QStringLiteral("F7/Con&firmar"),
                                      QRect(12 + 2 * (bw + 6), by, bw, 44), "dialog-ok-apply");
    BitBtn4 = MakeButton<QPushButton>(Panel3, "BitBtn4", QStringLiteral("F8/&Retornar"),
                                      QRect(12 + 3 * (bw + 6), by, bw, 44), "go-previous");
    ClosesWindow(BitBtn4);
    for (QPushButton *b : {BitBtn5, BitBtn2, BitBtn3, BitBtn4}) {
        b->setFont(PixelFont(12, true));
        // With autoDefault off, Enter in a field does not press a button; the OnEnter chain below
        // moves focus instead.
        b->setAutoDefault(false);
    }

    // Enter moves on through the fields to "F7/Con&firmar".
    const std::vector<QWidget *> order = {Edit1, Edit2, Edit3, MaskEdit1, MaskEdit2, MaskEdit3, Edit4, Edit5, BitBtn3};
    // Each field's Enter moves to the next one in the list. BitBtn3, the last entry, gets no
    // handler.
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        QWidget *next = order[i + 1];
        OnEnter(order[i], [next] { next->setFocus(Qt::TabFocusReason); });
    }

    connect(SpeedButton1, &QToolButton::clicked, this, &TFormCadDupX::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFormCadDupX::SpeedButton2Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormCadDupX::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormCadDupX::BitBtn5Click);
    // Shared queries are closed however the dialog ends.
    connect(this, &QDialog::finished, this, [] { CloseSharedQueries(); });

    WindowKey(this, Qt::Key_F2, [this] { F2Click(); });
    WindowKey(this, Qt::Key_F6, [this] { BitBtn2->click(); });
    WindowKey(this, Qt::Key_F7, [this] { BitBtn3->click(); });
    WindowKey(this, Qt::Key_F8, [this] { BitBtn4->click(); });
    WindowKey(this, Qt::Key_F9, [this] { SpeedButton1->click(); });

    // Starts with every field empty and no title loaded.
    ClearFields();
}

void TFormCadDupX::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // FormShow runs only on the first show.
    if (!opened_) {
        opened_ = true;
        FormShow();
    }
}

void TFormCadDupX::FormShow() {
    ApplyTheme(Panel1, {Panel3}, Panel2);
    CenterOnScreen(this);
    Edit1->setFocus(Qt::OtherFocusReason);
}

bool TFormCadDupX::eventFilter(QObject *watched, QEvent *event) {
    // Space on a date field is consumed and empties the field instead of being typed.
    if (event->type() == QEvent::KeyPress && (watched == MaskEdit1 || watched == MaskEdit2 || watched == MaskEdit3)) {
        // A blank empties the date.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
            static_cast<QLineEdit *>(watched)->clear();
            return true;
        }
    }
    // Focus on an empty date puts the cursor at the first position. Every other event goes to the
    // base filter.
    if (event->type() == QEvent::FocusIn && (watched == MaskEdit1 || watched == MaskEdit2 || watched == MaskEdit3)) {
        // An empty date is typed from its first digit.
        auto *d = static_cast<QLineEdit *>(watched);
        if (FieldDateEmpty(d))
            d->setCursorPosition(0);
    }
    return QDialog::eventFilter(watched, event);
}

void TFormCadDupX::ClearFields() {
    for (QLineEdit *f : {Edit1, Edit2, Edit3, Edit4, Edit5})
        f->clear();
    for (QLineEdit *d : {MaskEdit1, MaskEdit2, MaskEdit3}) {
        SetFieldDate(d, QDate());
        d->setCursorPosition(0);
    }
    // Forgetting shown_ makes the next save, with nothing loaded, a new title.
    shown_.reset();
}

void TFormCadDupX::Show(const QString &duplicata) {
    std::optional<finance::PayableTitle> t;
    // A failed guarded lookup leaves the fields as they are. A missing title goes to ShowTitle as
    // nullopt.
    if (!msg::Guarded(this, [&] { t = finance::FindPayable(Logon()->Connection(), duplicata); }))
        return;
    ShowTitle(t);
}

void TFormCadDupX::ShowTitle(const std::optional<finance::PayableTitle> &t) {
    ClearFields();
    // With no title, the fields are cleared and the amounts read "0.00".
    if (!t) {
        Edit4->setText(AmountText(Money()));
        Edit5->setText(AmountText(Money()));
        return;
    }
    shown_ = t;
    Edit1->setText(t->duplicata);
    // A supplier code of 0 is shown as an empty field.
    Edit2->setText(t->codigo ? QString::number(t->codigo) : QString());
    Edit3->setText(t->nome);
    Edit4->setText(AmountText(t->valor));
    Edit5->setText(AmountText(t->juros));
    SetFieldDate(MaskEdit1, t->emissao);
    SetFieldDate(MaskEdit2, t->vencimento);
    SetFieldDate(MaskEdit3, t->baixa);
}

std::optional<finance::PayableTitle> TFormCadDupX::ShownTitle() const {
    // Compares trimmed and upper-cased, so a title loaded as "ab12 " still counts as shown while
    // Duplicata reads "AB12".
    if (shown_ && shown_->duplicata.trimmed().toUpper() == Edit1->text().trimmed().toUpper())
        return shown_;
    return std::nullopt;
}

void TFormCadDupX::Edit1Exit() {
    // While a new title is being typed, leaving Duplicata does not look it up again.
    if (newTitle_)
        return;
    if (Edit1->text().trimmed().isEmpty()) {
        // An empty number sends focus to Retornar.
        BitBtn4->setFocus(Qt::OtherFocusReason);
        return;
    }
    busy_ = true;
    std::optional<finance::PayableTitle> t;
    if (!msg::Guarded(this, [&] {
            t = finance::FindPayable(Logon()->Connection(), Edit1->text());
        })) {
        busy_ = false;
        return;
    }
    if (t) {
        // Show reads the title again by its stored number, so a second query runs.
        Show(t->duplicata);
    } else if (msg::Ask(QStringLiteral("Duplicata nao Localizada, Cadastra?"))) {
        // ClearFields also forgets shown_, so the save that follows creates a new title; the typed
        // number is put back afterwards.
        newTitle_ = true;
        const QString number = Edit1->text();
        ClearFields();
        Edit1->setText(number);
        Edit2->setFocus(Qt::OtherFocusReason);
    } else {
        Edit1->clear();
        Edit1->setFocus(Qt::OtherFocusReason);
    }
    busy_ = false;
}

void TFormCadDupX::Edit2Exit() {
    bool ok = false;
    const int code = Edit2->text().trimmed().toInt(&ok);
    // An empty or non-numeric supplier code is ignored and leaves Fornecedor as it is.
    if (!ok)
        return;
    busy_ = true;
    msg::Guarded(this, [&] {
        const std::optional<QString> name = finance::SupplierName(Logon()->Connection(), code);
        if (name) {
            Edit3->setText(*name);
        } else {
            // An unknown code leaves Fornecedor untouched and puts focus back on Codigo.
            msg::Warn(QStringLiteral("         Fornecedor não Cadastrado            "));
            Edit2->setFocus(Qt::OtherFocusReason);
        }
    });
    busy_ = false;
}

void TFormCadDupX::SpeedButton1Click() {
    busy_ = true;
    SelectedCode.clear();
    {
        // The search dialog is scoped so it is destroyed before the chosen number is shown.
        TFormBusDupX search(this);
        search.exec();
    }
    const QString chosen = SelectedCode;
    // Show runs even when the search was closed without a choice, with an empty number.
    Show(chosen);
    busy_ = false;
}

void TFormCadDupX::SpeedButton2Click() {
    busy_ = true;
    pick::Supplier(this);
    bool ok = false;
    const int code = SelectedCode.trimmed().toInt(&ok);
    // Only a numeric, non-zero code from the picker replaces Codigo.
    if (ok && code != 0)
        Edit2->setText(QString::number(code));
    busy_ = false;
    Edit2->setFocus(Qt::OtherFocusReason);
}

void TFormCadDupX::BitBtn2Click() {
    // Ends the new-title state, and only moves focus to Baixa.
    newTitle_ = false;
    // A title settled keeps its settlement date.
    if (const std::optional<finance::PayableTitle> t = ShownTitle(); t && t->baixa.isValid()) {
        msg::Warn(finance::AlreadySettledText(*t));
        return;
    }
    MaskEdit3->setFocus(Qt::OtherFocusReason);
}

bool TFormCadDupX::BitBtn3Click() {
    // An empty number clears the form and ends the new-title state without saving.
    if (Edit1->text().trimmed().isEmpty()) {
        newTitle_ = false;
        ClearFields();
        return false;
    }
    finance::PayableTitle t;
    t.duplicata = Edit1->text();
    bool ok = false;
    t.codigo = Edit2->text().trimmed().toInt(&ok);
    if (!ok)
        t.codigo = 0;
    t.nome = Edit3->text();
    for (auto [field, date] : {std::pair{MaskEdit1, &t.emissao}, std::pair{MaskEdit2, &t.vencimento},
                               std::pair{MaskEdit3, &t.baixa}}) {
        // An empty date is left as it is in a default PayableTitle. An unreadable date stops the
        // save and puts focus on that field.
        if (FieldDateEmpty(field))
            continue;
        const std::optional<QDate> d = FieldDate(field);
        if (!d) {
            msg::Warn(BadDateMessage());
            field->setFocus(Qt::OtherFocusReason);
            return false;
        }
        *date = *d;
    }
    // The amounts are read guarded; a bad amount stops the save before any write.
    if (!msg::Guarded(this, [&] {
            t.valor = finance::ReadAmount(Edit4->text());
            t.juros = finance::ReadAmount(Edit5->text());
        }))
        return false;
    busy_ = true;
    // On a refusal the edits stay for another try; on a title changed at
    // another workstation meanwhile the title is shown as it is now.
    const bool saved = msg::Guarded(this, [&] {
        try {
            // ShownTitle passes the loaded version only while its number is still in Duplicata.
            // Otherwise nullopt is passed.
            finance::SavePayable(Logon()->Connection(), t, ShownTitle());
        } catch (const finance::PayableChanged &c) {
            ShowChanged(c);
            throw;
        }
    });
    busy_ = false;
    if (!saved)
        return false;
    // After a save, the form is cleared and focus returns to Duplicata for the next title.
    newTitle_ = false;
    ClearFields();
    Edit1->setFocus(Qt::OtherFocusReason);
    return true;
}

void TFormCadDupX::BitBtn5Click() {
    busy_ = true;
    // Copies shown_ before the authorisation prompt and works on that copy.
    const std::optional<finance::PayableTitle> title = shown_;
    bool changed = false;
    {
        AuthorisationScope allowed;
        allowed.Prompt();
        // The deletion goes ahead only when the authorisation decides in favour of a master user
        // ("S").
        if (!allowed.Decide(AuthoriserMaster == QLatin1String("S"))) {
            busy_ = false;
            return;
        }
        if (msg::Ask(QStringLiteral("Deseja Excluir Este Registro ?")))
            msg::Guarded(this, [&] {
                try {
                    // With nothing loaded, a default PayableTitle is passed.
                    finance::DeletePayable(Logon()->Connection(), title.value_or(finance::PayableTitle()), true);
                } catch (const finance::PayableChanged &c) {
                    changed = true;
                    ShowChanged(c);
                    throw;
                }
            });
    }
    // The fields are cleared after a refused or declined deletion too. Only a title changed
    // elsewhere keeps what ShowChanged displayed.
    if (!changed)
        ClearFields();
    busy_ = false;
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TFormCadDupX::ShowChanged(const finance::PayableChanged &c) {
    newTitle_ = false;
    // A title that still exists is shown as it is now, which also makes it the loaded version.
    if (c.now()) {
        ShowTitle(c.now());
    } else {
        // Gone: what was typed stays, a save makes the title anew.
        shown_.reset();
    }
}

QString TFormCadDupX::CalculatorProgram() {
    // Returns the first of these calculators found on the executable search path, in list order,
    // or an empty string.
    for (const char *name : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

void TFormCadDupX::F2Click() {
    const QString program = CalculatorProgram();
    // Does nothing when no calculator was found.
    if (!program.isEmpty())
        QProcess::startDetached(program, {});
}

// ---------------------------------------------------------------------------

TFormBusDupX::TFormBusDupX(QWidget *parent) : QDialog(parent) {
    // The list is filled once, when the window is built; a failed read leaves it empty.
    const ThemedWindowFrame themed = OpenThemedWindow(this, "FormBusDupX", QStringLiteral("Localiza Duplicatas"),
                                                      QStringLiteral("Localiza Duplicatas"), QSize(640, 460),
                                                      kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);
    const int w = Panel3->width();
    const int h = Panel3->height();
    auto money = [](const QVariant &v) { return FormatFloat(QStringLiteral("0.00"), v.toDouble()); };
    // Invalid dates show as empty cells, and amounts use the "0.00" pattern.
    auto date = [](const QVariant &v) { return v.toDate().isValid() ? DateToStr(v.toDate()) : QString(); };
    model_ = new RowsModel({{QStringLiteral("DUPLICATA"), QStringLiteral("DUPLICATA"), 0, {}},
                            {QStringLiteral("NOME"), QStringLiteral("NOME"), 0, {}},
                            {QStringLiteral("EMISSAO"), QStringLiteral("EMISSAO"), 0, date},
                            {QStringLiteral("VENCIMENTO"), QStringLiteral("VENCIMENTO"), 0, date},
                            {QStringLiteral("VALOR"), QStringLiteral("VALOR"), 0, money,
                             Qt::AlignRight | Qt::AlignVCenter}},
                           this);
    MakeLabel(Panel3, "Label1", QStringLiteral("Duplicata"), QRect(12, 10, 90, 26))->setFont(PixelFont(14, true));
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(106, 10, 180, 26));
    Edit1->setMaxLength(finance::kTitleNumberLength);
    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("&Localiza"), QRect(296, 8, 110, 30), "edit-find");
    DBGrid1 = ReadOnlyList(Panel3, "DBGrid1", QRect(12, 46, w - 24, h - 46 - 56), model_);
    BitBtn2 = MakeButton<QPushButton>(Panel3, "BitBtn2", QStringLiteral("Retornar"), QRect(w - 142, h - 48, 130, 40),
                                      "go-previous");
    for (QPushButton *b : {BitBtn1, BitBtn2})
        b->setAutoDefault(false);
    OnEnter(Edit1, [this] { BitBtn1->setFocus(Qt::OtherFocusReason); });
    OnEnter(DBGrid1, [this] { Choose(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { Choose(); });
    connect(BitBtn1, &QPushButton::clicked, this, &TFormBusDupX::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormBusDupX::BitBtn2Click);
    if (!msg::Guarded(this, [&] {
            model_->Fill(RowsOf({QStringLiteral("DUPLICATA"), QStringLiteral("NOME"), QStringLiteral("EMISSAO"),
                                 QStringLiteral("VENCIMENTO"), QStringLiteral("VALOR")},
                                finance::PayableList(Logon()->Connection()), [](const finance::PayableTitle &t) {
                                    return QVariantList{t.duplicata, t.nome, t.emissao, t.vencimento,
                                                        t.valor.toDouble()};
                                }));
        }))
        model_->Clear();
    // Selects the first row when there is one, so Enter on the grid has a row to choose.
    if (model_->rowCount() > 0)
        DBGrid1->selectRow(0);
}

void TFormBusDupX::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        ApplyTheme(Panel1, {Panel3}, Panel2);
        // The columns are fitted on the first show, after the rows are in.
        FitGridColumns(DBGrid1);
        CenterOnScreen(this);
        Edit1->setFocus(Qt::OtherFocusReason);
    }
}

void TFormBusDupX::BitBtn1Click() {
    const QString wanted = Edit1->text();
    for (int r = 0; r < model_->rowCount(); ++r) {
        // Selects the first row whose trimmed number equals the typed text. The typed text itself
        // is not trimmed, and the match is case-sensitive. With no match, nothing changes.
        if (model_->Value(r, QStringLiteral("DUPLICATA")).toString().trimmed() == wanted) {
            DBGrid1->selectRow(r);
            DBGrid1->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void TFormBusDupX::Choose() {
    const QModelIndex current = DBGrid1->currentIndex();
    // The current row's trimmed number becomes SelectedCode, or an empty string when no row is
    // current.
    SelectedCode = current.isValid() ? model_->Value(current.row(), QStringLiteral("DUPLICATA")).toString().trimmed()
                                     : QString();
    accept();
}

void TFormBusDupX::BitBtn2Click() {
    // An empty SelectedCode tells the caller nothing was chosen.
    SelectedCode.clear();
    reject();
}
