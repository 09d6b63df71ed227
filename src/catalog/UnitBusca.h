#pragma once
// "Pesquisa de Clientes": finds a customer by part of the name, the address
// or the telephone and hands its code back. On opening it lists the first 78
// customers by name. A short pause in typing (or Enter) lists up to 78
// customers whose name or telephone begins with the text, or, when none
// does, holds it anywhere; the address is searched anywhere (see
// catalog::CustomerSearch). "%" and "_" typed by the user act as wildcards.
// A double click or Enter in the list leaves the highlighted customer's code
// (plain digits) in SelectedCode and closes; the close button and Esc close
// with SelectedCode empty.
//
//     {
//         TFormBusca search(this);
//         search.exec();
//     }
//     if (!SelectedCode.trimmed().isEmpty()) ... the chosen customer ...
#include <QDialog>
#include <QString>
#include <memory>

namespace catalog {
class CustomerSearch;
}
class RowsModel;
class QButtonGroup;
class QTimer;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QShowEvent;
class QTableView;
class QToolButton;

class TFormBusca : public QDialog {
    Q_OBJECT
public:
    explicit TFormBusca(QWidget *parent = nullptr);
    ~TFormBusca() override;

    // At most this many customers are listed.
    static constexpr int kMaxRows = 78;
    // The pause in typing after which the text is searched.
    static constexpr int kPauseMs = 250;

    QFrame *Panel1;              // the frame
    QLabel *Panel2;              // title "Pesquisa de Clientes"
    QToolButton *SpeedButton1;   // close without a choice
    QFrame *Panel3;              // the search panel
    QLabel *Label1;              // "Digite Pesquisar"
    QLineEdit *Edit1;            // the search text, in capitals
    QGroupBox *RadioGroup1;      // "| Tipo de Busca |"
    QRadioButton *RadioNome;     // item 0 "Nome"
    QRadioButton *RadioEndereco; // item 1 "Endereço"
    QRadioButton *RadioFone;     // item 2 "Telefone"
    QLabel *Label2;              // name, address, tax number and telephone of the highlighted row
    QTableView *DBGrid1;         // NOME, CNPJ
    QTimer *SearchTimer;         // runs Edit1Change once typing pauses

    // 0 "Nome", 1 "Endereço", 2 "Telefone".
    int ItemIndex() const;
    // The code (plain digits) of the highlighted row; empty when the list is empty.
    QString CurrentCode() const;
    // The detail text of the highlighted row.
    QString DetailText() const;

    void FormShow();
    void Edit1Change();      // searches for the text by the chosen field, now
    // Enter in the search text: searches at once (anew, forgetting earlier
    // misses), then goes to the list.
    void Edit1Enter();
    void ShowDetail();       // the detail label from the highlighted row
    // The highlighted code into SelectedCode, then closes; a search still
    // waiting for the pause runs first.
    void Pick();
    void SpeedButton1Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Runs a search and shows its rows; a database failure is told and
    // leaves the list empty.
    template <class Search> void Show(Search &&search);
    std::unique_ptr<catalog::CustomerSearch> search_;
    RowsModel *model_;
    QButtonGroup *radioButtons_;
};
