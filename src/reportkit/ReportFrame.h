#pragma once
// The selection window every report is opened in: a borderless themed window
// centred on the screen, its outer panel (Panel2), its inner panel (Panel1)
// under the title panel, "Imprimir" and "Retornar" at the bottom with the
// progress bar between them, and the waiting panel "A G U A R D E . . ."
// shown while a report is built.
//
// A report declares its inputs with the Add... calls (cash period pair with
// pickers, date pair, "Todos" filter lists, the output option) and its work
// in Build(), which hands the frame one ReportJob: the query, the page
// report and the text. The frame runs Build() with "Imprimir" disabled and
// the waiting panel in view, and whatever happens (a database error, a value
// out of range, any failure, named with the report) gives the window back
// usable: "Imprimir" enabled, the waiting panel hidden.
//
//     void TFormRelDesp::Build() {
//         reports::ReportJob<ExpenseLine> job;
//         job.read = [=](fb::Attachment &att, const reports::ProgressFn &) { return ExpenseLines(att, from, to); };
//         job.pages = [=](const report::Company &c) { return ExpensePages(c, from, to); };
//         job.text = [](TicketBuffer &t, const auto &lines) { ComposeExpenses(t, lines); };
//         job.usePages = RadioGroup1.itemIndex() == 1;
//         Run(job);
//     }
//
// See docs/reports.md for the whole guide.
#include "platform/FbClient.h"
#include "reportkit/ReportText.h"
#include "reportkit/engine/Columns.h"
#include "reportkit/engine/TFormPreview.h"
#include "shell/DateField.h"
#include "shell/TicketBuffer.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

class QComboBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QShowEvent;
class QToolButton;

namespace reports {

// A from-to pair of cash period numbers, each with its picker button.
struct CashRange {
    QLineEdit *from = nullptr;
    QLineEdit *to = nullptr;
    QToolButton *pickFrom = nullptr;
    QToolButton *pickTo = nullptr;
    // The fields' texts trimmed; an emptied field reads "0".
    QString fromText() const;
    QString toText() const;
};

// A from-to pair of the kit's date fields ("dd/mm/yy"): empty masked
// fields, or calendar pickers starting at the first of the month (from) and
// today (to).
struct DateRange {
    DateField *fromField = nullptr;
    DateField *toField = nullptr;
    // Invalid when the field holds no date.
    QDate from() const;
    QDate to() const;
};

// A list whose first entry means "no filter".
struct FilterList {
    QComboBox *combo = nullptr;
    int codeWidth = 0;
    // The code the chosen entry starts with: its first codeWidth characters
    // as a whole number; 0 for "Todos" and for text that is no number.
    int code() const;
    QString text() const;
};

// "| Tipo do Relatório |": item 0 the text report, item 1 the page report.
struct OutputOption {
    QGroupBox *group = nullptr;
    QRadioButton *item0 = nullptr;
    QRadioButton *item1 = nullptr;
    int itemIndex() const;
};

// How a filter list's entries read.
struct FilterSpec {
    QString sql;         // the rows: a code column and a name column
    QString codeColumn;  // e.g. "CODIGO"
    QString nameColumn;  // e.g. "NOME"
    QString todos;       // the first entry, e.g. "00000  Todos"
    int codeWidth = 5;   // digits of the code, and characters read back
    QString separator;   // between code and name, e.g. " " or "-"
};

// The filter lists the reports share, ordered by code.
enum class NamedList {
    Waiters,        // VENDEDOR: "00000  Todos", 5 digits, " "
    Groups,         // TIPOS: "000000-Todos", 6 digits, "-"
    Suppliers,      // FORNECEDOR: "00000  Todos", 5 digits, " "
    Customers,      // CLIENTES: "000000 Todos", 6 digits, " "
    CostCentres,    // CENTROCUSTO: "00000  Todos", 5 digits, " "
    PaymentForms,   // FORMAPAGA (code CD): "000 Todos", 3 digits, " "
    Couriers,       // DELICAD: "00000  Todos", 5 digits, " "
};
// The list's spec; `todos` replaces the first entry's text when a member
// writes it its own way.
FilterSpec NamedFilter(NamedList list, const QString &todos = QString());

// Where a text report goes: always the text preview (T*), the destination
// of setup.INI line 15 (T), that with the drawer pulse on a printer, or the
// pre-bill's destination (desk reports printed as the pre-bill is).
enum class TextRoute { Preview, Routed, RoutedWithDrawer, PreBill };
// Where a page report goes: the preview, or at once the default printer
// (an option "Impressora").
enum class PageOutput { Preview, PrintNow };

// One report run, all the frame needs: the member's query, its page report
// and/or its text. The frame reads the company block for the page header.
template <class RowT>
struct ReportJob {
    // Reads the rows (through ReadRows: a read-only transaction).
    std::function<std::vector<RowT>(fb::Attachment &, const ProgressFn &)> read;
    // The page report; empty when the member has none.
    std::function<report::Form<RowT>(const report::Company &)> pages;
    // The text report; empty when the member has none.
    std::function<void(TicketBuffer &, const std::vector<RowT> &)> text;
    bool usePages = false;                    // the output option, when both exist
    // The progress bar follows the whole build: the rows as `read` reports
    // them through the ProgressFn it is given, then the pages as they are
    // laid out (the rows fill the first half of the bar when pages follow
    // them, else all of it). Off, the bar moves only as `read` reports, over
    // the whole bar.
    bool progressBar = false;
    TextRoute route = TextRoute::Preview;
    PageOutput pageOutput = PageOutput::Preview;
    report::PreviewOptions preview;
};

// The cash period picker reaches the frame through an opener the
// application hands it at start: it shows the list of cash periods and
// answers the number picked ("" when none). Without one the picker buttons
// are disabled.
using CashPeriodPicker = std::function<QString(QWidget *parent)>;
void SetCashPeriodPicker(CashPeriodPicker picker);
bool HasCashPeriodPicker();
// What the installed picker answers; "" without one or when nothing was picked.
QString PickCashPeriodNumber(QWidget *parent);

class ReportFrame : public QDialog {
    Q_OBJECT
public:
    // The window's object name, caption, title panel text and client size.
    ReportFrame(QWidget *parent, const char *objectName, const QString &caption, const QString &title,
                const QSize &size);

    QFrame *Panel2;              // outer panel (border colour)
    QLabel *Title;               // title panel
    QFrame *Panel1;              // inner panel holding the inputs
    QPushButton *BitBtn2;        // "Imprimir"
    QPushButton *BitBtn3;        // "Retornar"
    QProgressBar *ProgressBar1;  // 0..100
    QFrame *aguarde;             // the waiting panel
    QLabel *aguardeCaption;      // "A G U A R D E . . ."
    QProgressBar *aguardeBar;

    // The four-line hint of "Imprimir".
    static QString PrintHint();

    // Inputs, placed in Panel1. Cash fields take digits only (editing keys
    // still work) and start at "0"; each picker button opens the cash period
    // list and puts what was picked into its field. Without toName the pair
    // is one field (and `to` stays null).
    CashRange AddCashRange(const QString &label, int y, const char *fromName, const char *toName,
                           const char *pickFromName, const char *pickToName, bool digitsOnly = true);
    DateRange AddDateFields(const QString &label, int y, const char *fromName, const char *toName);
    DateRange AddDateCalendars(const QString &label, int y, const char *fromName, const char *toName);
    // Filled from spec.sql at once; a database error leaves only "Todos".
    FilterList AddFilterList(const QString &label, int y, const char *name, const FilterSpec &spec);
    FilterList AddFilterList(const QString &label, int y, const char *name, NamedList list,
                             const QString &todos = QString());
    OutputOption AddOutputOption(int y, const QString &item0, const QString &item1);
    // A plain field with its label.
    QLineEdit *AddField(const QString &label, int y, const char *name, int width);
    // One calendar picker with its label, set to today.
    DateField *AddDateCalendar(const QString &label, int y, const char *name);
    // A date field that must hold a date when "Imprimir" is pressed, while
    // it is shown and enabled: otherwise the message names it (its caption),
    // the focus goes to it and nothing is built. For the members that read
    // the dates without a refusal of their own.
    void RequireDate(DateField *field);
    void RequireDate(const DateRange &range);

    // The three-line hint of a period's dates: the balance may cover any period.
    static QString PeriodHint();

    // Enter in each field moves to the next, from the last to "Imprimir".
    void ChainEnter(const std::vector<QWidget *> &fields);

    // Enter never presses a button the focus is not on. In a field without a
    // chain of its own it moves to the next field (NextField); a member whose
    // fields have no key handling sets this false, and Enter then leaves the
    // focus where it is. On a button Enter presses it.
    bool enterMovesOn = true;
    // Where Enter goes from `field`: the next input of the window that takes
    // the focus from the keyboard (picker buttons passed over, a group of
    // choices one stop, at its chosen item), and "Imprimir" after the last.
    QWidget *NextField(QWidget *field) const;
    // Where the focus is as the window opens: its first input (OpeningFocus.h),
    // "Imprimir" where it has none.
    QWidget *FirstField() const;

    // Runs Build() as "Imprimir" does; answers whether it ended normally.
    bool BitBtn2Click();
    void BitBtn3Click();
    void FormShow();

    // Moves the progress bar for row `row` of `rows` (see ProgressPercent),
    // within the part of the bar the rows fill. The bar and the waiting
    // panel's are repainted only when the figure changes.
    void Progress(int row, int rows);
    // A build whose rows are laid out into pages after they are read: the
    // rows fill the first half of the bar, the pages the rest. Answers the
    // preview options (`options` with the layout's progress) to show them
    // with. Each build starts with the rows filling the whole bar.
    report::PreviewOptions PagesLaidOut(report::PreviewOptions options = {});
    // Moves the progress bar for the layout's per cent (after the rows).
    void LayoutProgress(int percent);

    // The member's report: usually one Run(job). Any exception it throws
    // is shown by the frame with the report's name.
    virtual void Build() = 0;

    // Runs a report: reads the rows, then shows the page report or sends the
    // text as the job says; answers the rows read.
    template <class RowT>
    std::vector<RowT> Run(const ReportJob<RowT> &job) {
        fb::Attachment &att = Connection();
        const bool pages = job.pages && (job.usePages || !job.text);
        const report::PreviewOptions options = job.progressBar && pages ? PagesLaidOut(job.preview) : job.preview;
        std::vector<RowT> rows = job.read(att, [this](int row, int count) { Progress(row, count); });
        if (pages) {
            report::Form<RowT> form = job.pages(ReadCompanyBlock(att));
            // The build reads the rows in place; they come back once the
            // preview (and its build) is gone.
            auto shared = std::make_shared<std::vector<RowT>>(std::move(rows));
            ShowPages(std::move(form.definition), form.columns.source(shared), job.pageOutput, options);
            rows = std::move(*shared);
        } else if (job.text) {
            implomva.clear();
            job.text(implomva, rows);
            SendText(job.route);
        }
        return rows;
    }

    // The text report's lines (the hidden rich edit of the text reports).
    TicketBuffer implomva{TicketBuffer::Kind::Receipt};
    // The report's name in messages: the title panel's text.
    QString ReportName() const;

    // Members that close their window once the report is out set this.
    bool closeAfterBuild = false;

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    fb::Attachment &Connection();
    // The number of the open cash period (CONTCAIXA): what a cash field
    // starts with. 0 when none is open or it cannot be read; the user then
    // types the number.
    int SuggestedCashPeriod();
    report::Company ReadCompanyBlock(fb::Attachment &att);
    void ShowPages(report::Definition definition, report::Rows rows, PageOutput output,
                   const report::PreviewOptions &options);
    void ShowPages(report::Definition definition, std::shared_ptr<const report::RowSource> rows, PageOutput output,
                   const report::PreviewOptions &options);
    void SendText(TextRoute route);

private:
    QLabel *AddLabel(const QString &label, int y);
    void PickInto(QLineEdit *field);
    void SetBar(int percent);
    bool RequiredDatesHeld();
    std::vector<DateField *> requiredDates_;
    bool shown_ = false;
    bool focusPlaced_ = false;
    int labelWidth_ = 170;
    int rowsShare_ = 100;  // the per cent of the bar the rows fill
};

// A report over a range of cash periods: "Edit1" to "Edit2" at the top, each
// with its picker ("SpeedButton1", "SpeedButton2"); the window closes once
// the report is out. The member adds its other inputs below, and the output
// option with AddReceiptOrA4 when it runs through RunRange.
class CashRangeReport : public ReportFrame {
public:
    CashRangeReport(QWidget *parent, const char *objectName, const QString &caption, const QString &title,
                    const QSize &size, const QString &rangeLabel);

    QLineEdit *Edit1;
    QLineEdit *Edit2;
    OutputOption RadioGroup1;

protected:
    // RadioGroup1 at y: "Mini Impressora" (the text) or "Normal Papel A4" (the pages).
    void AddReceiptOrA4(int y);

    // Runs the report of the periods typed, as text or pages as chosen.
    template <class Line>
    void RunRange(std::vector<Line> (*lines)(fb::Attachment &, const QString &, const QString &),
                  report::Form<Line> (*pages)(const report::Company &, const QString &, const QString &),
                  void (*text)(TicketBuffer &, const std::vector<Line> &)) {
        const QString from = cash_.fromText(), to = cash_.toText();
        ReportJob<Line> job;
        job.read = [lines, from, to](fb::Attachment &att, const ProgressFn &) { return lines(att, from, to); };
        job.pages = [pages, from, to](const report::Company &company) { return pages(company, from, to); };
        job.text = text;
        job.usePages = RadioGroup1.itemIndex() == 1;
        Run(job);
    }

    CashRange cash_;
};

} // namespace reports
