#pragma once
// The selection window every report is opened in: a borderless themed window
// centred on the screen, its outer panel (Panel2), its inner panel (Panel1)
// under the title panel, "Imprimir" and "Retornar" at the bottom with the
// progress bar between them, and the waiting panel "A G U A R D E . . ."
// shown while a report is built.
//
// A report declares its inputs with the Add... calls (cash period pair with
// pickers, date pair, "Todos" filter lists, the output option) and its work
// in Build(); the frame runs Build() with "Imprimir" disabled and the waiting
// panel in view, and whatever happens (a database error is shown as such)
// gives the window back usable: "Imprimir" enabled, the waiting panel hidden.
//
//     class TFormRelDesp : public ReportFrame {
//         void Build() override { ... reports::ReadRows(...) ... }
//     };
#include <QDate>
#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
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

// A from-to pair of dates: masked "dd/mm/yy" fields, or calendars starting
// at the first of the month (from) and today (to).
struct DateRange {
    QLineEdit *fromField = nullptr;
    QLineEdit *toField = nullptr;
    QDateEdit *fromCalendar = nullptr;
    QDateEdit *toCalendar = nullptr;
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
    OutputOption AddOutputOption(int y, const QString &item0, const QString &item1);
    // A plain field with its label.
    QLineEdit *AddField(const QString &label, int y, const char *name, int width);

    // Enter in each field moves to the next, from the last to "Imprimir".
    void ChainEnter(const std::vector<QWidget *> &fields);

    // Runs Build() as "Imprimir" does; answers whether it ended normally.
    bool BitBtn2Click();
    void BitBtn3Click();
    void FormShow();

    // Moves the progress bar for row `row` of `rows` (see ProgressPercent).
    void Progress(int row, int rows);

    // The member's report. Throws fb::Error or ConversionError, shown by
    // the frame.
    virtual void Build() = 0;

    // Members that close their window once the report is out set this.
    bool closeAfterBuild = false;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *AddLabel(const QString &label, int y);
    void PickInto(QLineEdit *field);
    bool shown_ = false;
    int labelWidth_ = 170;
};

} // namespace reports
