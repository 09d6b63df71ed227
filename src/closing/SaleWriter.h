#pragma once
// The rows of one sale, written inside the caller's transaction: the sale
// number (generator BORDA), the payment rows (RECARQ, the change row
// included), the sale header (FATURA), the extra lines (SERVICO), the stock
// issues (ESTFIC, kits and pizza fractions broken into their parts) and the
// products' last sale date (PRODUTOS.DATASAIDA). The tab payment and the
// counter closing both write through it, so a sale is the same rows
// whichever window closed it.
//
// Every value is a bound parameter; texts are cut to the widths the
// database's columns have (read once per database). Database errors reach
// the caller as fb::Error; the caller's transaction is then rolled back.
//
//     SaleWriter w(att, tra);
//     w.stamp.number = w.DrawSaleNumber();  w.stamp.date = d;  ...
//     w.PaymentRow("01", customer, name, d, d, seller, amount);
//     w.Header(header);
//     for (const SaleItem &i : items) w.Issue(i, texts);
//
// Through a server every statement is a round trip. A writer made with
// Writing::Grouped keeps the rows until Flush() and writes each table's rows
// in one statement; Prefetch() reads the products and kits of all the items
// at once. The rows are the same, in the same order, with the same ids.
#include "platform/Money.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

namespace fb {
class Attachment;
class Transaction;
}

namespace closing {

// A whole number as typed (blanks around it allowed); false for anything
// else. The sale's typed codes and numbers are read this way.
bool ReadWholeNumber(const QString &text, int *value);
// A quantity as the sale rows keep it: to three decimals.
double SaleQuantity(double quantity);

// The values every row of one sale carries.
struct SaleStamp {
    int number = 0;     // N, the sale number (NFISCAL, NOTA, CONTROLE, PEDIDO)
    QDate date;         // D, the sale date
    int cash = 0;       // the open cash period
    int terminal = 1;   // this workstation
    int customer = 1;   // the customer of the stock rows
};

// The sale header (FATURA). Columns a kind of sale does not fill stay null.
struct SaleHeader {
    int tipo = 1;               // 1 tab, 2 counter, 3 delivery
    QString cliente;            // cut to 24 characters (and the column)
    Money valor;
    int vendedor = 0;
    QVariant comanda;           // tab number
    QVariant nomecomanda;       // tab label
    QVariant delyentrega;       // courier
    QVariant delytaxa;          // delivery fee
    QVariant balcao;            // 1 for a counter sale
    QVariant frete;             // delivery fee charged (quick sale)
    QVariant hora;              // time of the sale as text (quick sale)
    QVariant delivery;          // "S" a delivery (quick sale)
};

// One sold item as the stock issues see it.
struct SaleItem {
    QString codigo;     // "*" kit, "/a/b/" pizza of fractions, else a product code
    QString nomep;
    double quant = 0.0;
    Money valor;        // unit price
    int vend = 0;       // seller of the item
};

// History texts of the stock rows.
struct IssueTexts {
    // A plain item: "Cli: " + customer + "   Valor: " + price, or
    // "Venda Balcao Valor: " + price, or "Cli:" + customerName (at most 39
    // characters).
    enum class Plain { Customer, Counter, CustomerName } plain = Plain::Customer;
    QString customerName;
    // A plain part of a pizza: as a plain item of that kind, or
    // "#DELIvery " + the pizza's name.
    enum class Part { Customer, Counter, Delivery } part = Part::Customer;
};

// Statements run as one: a single one as it is, several as one block, in
// order (one round trip). Each value is declared in the block with the type
// of the column it goes to, so it reaches the table converted as it would
// alone. The text of a block depends only on the statements' texts, never
// on their values.
class StatementBatch {
public:
    // `types`: for each "?" of `sql`, in order, the type the block declares
    // it with ("type of column estfic.codigo", "integer").
    void add(const QString &sql, const QStringList &types, const QVariantList &values);
    // A statement with a form of its own for a block (a uniform text, so
    // that blocks of any rows share one text) and one for running alone.
    struct Form {
        QString sql;
        QStringList types;
        QVariantList values;
    };
    void add(const Form &inBlock, const Form &alone);
    bool isEmpty() const { return entries_.isEmpty(); }
    qsizetype size() const { return entries_.size(); }
    // Runs the statements and forgets them.
    void run(fb::Attachment &att, fb::Transaction &tra);

    // Statements per block at most (the text of a block has a size limit).
    static constexpr int kPerBlock = 40;

private:
    struct Entry {
        Form inBlock, alone;
    };
    QVector<Entry> entries_;
};

// Now: each row in a statement of its own. Grouped: each table's rows in
// one statement at Flush(). ByConnection: grouped through a server, where
// each statement is a round trip; row by row on an embedded database, where
// a statement costs no trip and a large block costs more to run than the
// rows alone.
enum class Writing { Now, Grouped, ByConnection };

class SaleWriter {
public:
    // `when`: the time of the sale, when the caller took it already (one
    // reading of the clock and its time zone for the whole sale); else now.
    SaleWriter(fb::Attachment &att, fb::Transaction &tra, Writing writing = Writing::Now,
               const QDateTime &when = QDateTime());

    // True when `att` reaches its database through a server ("host:path").
    static bool ThroughServer(const fb::Attachment &att);
    // How ByConnection writes on an embedded database (Now unless a test
    // asks for the grouped form there, to check that it writes the same rows).
    static void SetEmbeddedWriting(Writing w);

    SaleStamp stamp;
    // The time of the sale on its payment rows ("dd/mm/yy hh:mm:ss"): when
    // the writer was made (or the `when` it was given), unless the caller
    // gives its own.
    QString hora;

    // The next value of BORDA. Throws fb::Error when GERAID has no row.
    int DrawSaleNumber();
    // The sale number as six digits.
    QString SixDigits() const;

    // One RECARQ row: DUPLICATA = form + "-" + six digits; EMISSAO = D;
    // BAIXA set for a settled row (null for a receivable); HORA the time of
    // the sale.
    void PaymentRow(const QString &form, int customer, const QString &name, const QDate &vencimento,
                    const std::optional<QDate> &baixa, int seller, Money valor);
    // The FATURA row.
    void Header(const SaleHeader &h);
    // A SERVICO row (type 1 service, 2 cover, 6 discount, 9 delivery fee).
    void Extra(int tipo, Money valor, const QVariant &codigo = QVariant());
    // The stock rows of one item, and the last sale date of the products
    // whose stock moves.
    void Issue(const SaleItem &item, const IssueTexts &texts);
    // One ESTFIC row: `columns` and their values, then date, order number,
    // customer, cash period and workstation. `withId` draws ESTFIC's id.
    void StockRow(bool withId, const QString &columns, const QVariantList &values);

    // Another row of the sale, written as the writer writes its own: `sql`
    // with a "?" for each of `columns` of `table`, in order.
    void Also(const QString &table, const QString &sql, const QStringList &columns, const QVariantList &values);
    // Grouped: writes the rows kept so far, each table's in one statement.
    // Does nothing for a writer that writes at once.
    void Flush();
    // Reads the products, kits and kit parts the stock issues of `items`
    // will look up, in one statement (two when a pizza holds a kit).
    void Prefetch(const QVector<SaleItem> &items);

    // Width of HISTORICO for 29-character texts (narrower on an old database).
    int HistoryWidth() const;
    int NameWidth() const { return w_.recarqNome; }

    // The part codes of a pizza code "/a/b/c/": up to four, empty where a
    // piece is not ended by "/" within 20 characters.
    static QStringList FractionParts(const QString &code);
    // The product codes of those parts, as the stock issues use them: blanks
    // trimmed, a number as six digits, empty pieces left out.
    static QStringList PartCodes(const QString &code);
    // The quantity of each of n parts of `quant`: equal shares to three
    // decimals that add up to `quant` exactly.
    static QVector<double> FractionShares(double quant, int n);

private:
    struct Product {
        bool found = false;
        bool composite = false;
        Money valor;
        QVariant custo;
    };
    struct Widths {
        int faturaCliente = 30;
        int faturaNomeComanda = 30;
        int recarqNome = 30;
        int recarqDuplicata = 15;
        int estficHistorico = 120;
        int estficCodigo = 30;
    };
    fb::Attachment &att_;
    fb::Transaction &tra_;
    Writing writing_;
    Widths w_;
    // Grouped: the rows waiting for Flush(), a batch per table in the order
    // the tables were first written.
    QVector<QPair<QString, StatementBatch>> pending_;
    StatementBatch &Pending(const QString &table);
    void Write(const QString &table, const QString &sql, const QStringList &types, const QVariantList &values);
    QHash<QString, Product> products_;
    QHash<QString, QVector<QPair<QString, double>>> kits_;
    QSet<QString> dated_;

    static Widths ReadWidths(fb::Attachment &att, fb::Transaction &tra);
    const Product &ProductOf(const QString &code);
    QVector<QPair<QString, double>> KitParts(const QString &code);
    void SaleDate(const QString &code);
};

} // namespace closing
