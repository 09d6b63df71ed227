#pragma once
// The payment forms window: creates, renames and deletes the rows of
// FORMAPAGA and sets their settlement flag (BX) and DAV flag.
//
// Codes are whole numbers from 1 to 99 shown with two digits, because the
// payment windows and the reports read a form's code from the first two
// characters of a payment line; any other code is refused with a message.
// Code 01 is cash and cannot be deleted; a form that payment lines already
// name cannot be deleted either. "Excluir" deletes the form whose code the
// fields show, after a question that names it. A save the database refuses
// keeps the typed fields.
#include "shell/RegisterKit.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

class TFormFPaga : public regkit::CodeRegisterWindow {
    Q_OBJECT
public:
    explicit TFormFPaga(QWidget *parent = nullptr);

    static constexpr int kLowestCode = 1;
    static constexpr int kHighestCode = 99;

    QLabel *Label1;          // "Codigo"
    QLineEdit *Edit1;        // CD, two digits
    QLabel *Label2;          // "Nome"
    QLineEdit *Edit2;        // NOME (20)
    QLabel *Label3;          // "BX"
    QLineEdit *Edit3;        // BX (1)
    QLabel *Label4;          // "DAV"
    QLineEdit *Edit4;        // DAV (1)
    QPlainTextEdit *Memo1;   // the help text

    void Edit1Exit();          // leaving "Codigo"

protected:
    void ListRowPicked(int row) override { ShowRow(row); }
    qint64 NextCode() override;
    QString CodeText(qint64 code) const override;
    void ClearForNew() override;
    void ShowRow(int row) override;
    qint64 Save(qint64 code) override;
    QString DeleteQuestion(qint64 code) override;
    void Delete(qint64 code) override;
    // The saved code stays in "Codigo" with two digits.
    void Saved(qint64 code, int row) override;
    // Either answer shows the list's first row.
    void AfterDelete() override;
};
