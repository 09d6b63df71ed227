#pragma once
// The text preview: shows a composed ticket, receipt or text report in the
// monospaced ticket font (a report of any length at once: only the lines in
// view are drawn), prints it on a chosen printer or saves it as a rich text
// file.
#include <QDialog>
#include <QString>
#include <QStringList>

#include "shell/TextLinesView.h"

class QComboBox;
class QFileDialog;
class QFrame;
class QLabel;
class QShowEvent;
class QToolButton;

class TFormVisao : public QDialog {
    Q_OBJECT
public:
    explicit TFormVisao(QWidget *parent = nullptr);

    QFrame *Panel3;           // the frame
    QFrame *Panel24;          // the title bar with the printer list and the buttons
    QComboBox *ComboBox2;     // installed printers
    QToolButton *SpeedButton2;  // print
    QToolButton *SpeedButton3;  // save
    QLabel *Label1;           // "Visualizador Relatório "
    QToolButton *SpeedButton4;  // close
    TextLinesView *implomva;  // the text shown
    // The save dialog, made at its first use and kept (making one takes
    // longer than showing half a million lines).
    QFileDialog *SaveDialog1();

    // Shows the lines as a page printer draws them: printer commands and
    // control bytes are for printers and never drawn (printing::PageLines).
    // The list is kept as it is when no line holds any (shared, not copied).
    void ShowLines(const QStringList &lines);
    // The lines of the text shown: what Print and Save take.
    const QStringList &Lines() const;

    void FormCreate();
    void FormShow();
    // Prints the text shown on the printer chosen in ComboBox2 (the default
    // printer when none is chosen). The window stays open. Answers whether it
    // printed; a failure is shown to the user.
    bool SpeedButton2Click();
    // Asks for a file name and saves the text as rich text under that name
    // with ".doc" added. Answers whether a file was written.
    bool SpeedButton3Click();
    void SpeedButton4Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QFileDialog *saveDialog_ = nullptr;
};

// Writes the lines as a rich-text (RTF) document in the ticket font at the
// given size. False with a Portuguese *error when the file cannot be written.
bool SaveRichText(const QString &path, const QStringList &lines, int pointSize, QString *error);

// Creates the preview, gives it the lines of a ticket buffer (a line holding
// "\n" shows as the lines it holds), shows it modally and frees it. The list
// travels as it is: no line is copied unless it holds a printer command or a
// control byte.
void ShowPreview(const QStringList &lines, QWidget *parent = nullptr);
// The same for a text whose lines end at "\n".
void ShowPreview(const QString &text, QWidget *parent = nullptr);
