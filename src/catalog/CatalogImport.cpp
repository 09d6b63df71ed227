/*
 * Reads the whole ESTOQUE table of a source Firebird database over its own short-lived connection,
 * then writes the catalogue into the target in one transaction: each row is checked and converted
 * by ReadItem, then inserted into or updated in PRODUTOS by code. A group pass follows that gives
 * each imported product the TIPOS code named by its group text. Progress is reported as 0 to 90
 * per cent for the rows and 90 to 100 for the group pass. Every failure leaves as ImportRefused
 * before commit(), except a database error that may have written, which is rethrown as it came.
 */
#include "catalog/CatalogImport.h"

#include "platform/FbReads.h"
#include "platform/Rows.h"
#include "platform/Money.h"

#include <QHash>
#include <QMap>
#include <QVector>
#include <cmath>
#include <memory>
#include <optional>

namespace catalog {

namespace {

// Character limits for NOME, UNIDADE and GRUPO, counted by FirstChars with a surrogate pair as one
// character.
constexpr int kNameChars = 39;
constexpr int kUnitChars = 2;
constexpr int kGroupChars = 19;
// Share of the bar taken by the rows; the group pass takes the rest.
constexpr int kRowsShare = 90;
// Firebird's isc_bad_db_format: the file is there but holds no database.
constexpr long kNotADatabase = 335544323;
// Firebird's isc_io_error: the file could not be opened or read as one.
constexpr long kFileUnreadable = 335544344;

// ReadItem reads the columns by position 0 to 5, so their order here must not change.
const char *const kSourceSql =
    "select codigo, descricao, und, grupo, preco_venda, preco_custo from estoque";

// One source row after its checks: code already formatted by ImportedProductCode, texts already
// cut, prices known to be valid and not negative.
struct SourceItem {
    int row = 0;  // from 1, in the order read
    QString code;
    QString name;
    QString unit;
    QString group;
    Money price;
    Money cost;
};

// Reports the per cent done once per change.
class Progress {
public:
    // Only a reference to the callback is kept, so the std::function must outlive this object;
    // ImportCatalog creates and uses it within its own call.
    explicit Progress(const std::function<void(int)> &report) : report_(report) {}
    void set(int percent) {
        if (!report_ || percent == last_)
            return;
        last_ = percent;
        report_(percent);
    }

private:
    const std::function<void(int)> &report_;
    // Starts at -1 so the first set(0) always reports.
    int last_ = -1;
};

// The first `chars` characters of a text, a surrogate pair counting as one.
QString FirstChars(const QString &text, int chars) {
    // Counts characters that are not low surrogates, then steps past a trailing low surrogate. For
    // "a", a surrogate pair and "b" with chars 2, the loop stops at i 2 with n 2 and the while
    // moves i to 3, so left(3) keeps the pair whole.
    qsizetype i = 0;
    for (int n = 0; i < text.size() && n < chars; ++i)
        if (!text.at(i).isLowSurrogate())
            ++n;
    while (i < text.size() && text.at(i).isLowSurrogate())
        ++i;
    return text.left(i);
}

QString RowName(int row, const QString &code) {
    return code.isEmpty() ? QStringLiteral("A linha %1 do ESTOQUE de origem").arg(row)
                          : QStringLiteral("A linha %1 do ESTOQUE de origem (código %2)").arg(row).arg(code);
}

// Never returns, so ReadItem can go on as if each check passed.
[[noreturn]] void RefuseRow(int row, const QString &code, const QString &why) {
    throw ImportRefused(ImportRefused::Reason::BadRow,
                        RowName(row, code) + QStringLiteral(" não pôde ser importada: ") + why +
                            QStringLiteral("\nNada foi importado."),
                        row);
}

// A price of the source: a number rounded to the cent; null is 0.
std::optional<Money> Price(const QVariant &v) {
    // A null price is zero, not a refusal.
    if (v.isNull())
        return Money();
    bool ok = false;
    const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    try {
        return Money::fromDouble(d);
    } catch (const MoneyOverflow &) {
        return std::nullopt;  // out of range: the row is refused as any unreadable price
    }
}

// A price as the SQL number text "0.00", bound as a parameter.
QString SqlPrice(Money m) {
    // Writes the cents as sign, whole part and two digits: -1250 gives "-12.50" and 5 gives
    // "0.05".
    const qint64 c = m.cents();
    const qint64 a = c < 0 ? -c : c;
    return QStringLiteral("%1%2.%3")
        .arg(c < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

SourceItem ReadItem(const fb::Result &r, int index) {
    const QVector<QVariant> &v = r.rows[index];
    SourceItem item;
    item.row = index + 1;
    const QVariant code = v.value(0);
    if (code.isNull())
        RefuseRow(item.row, QString(), QStringLiteral("o produto não tem código."));
    bool ok = false;
    const qint64 number =
        code.typeId() == QMetaType::QString ? code.toString().trimmed().toLongLong(&ok) : code.toLongLong(&ok);
    // A double code such as 12.5 converts to a different whole number, so the comparison refuses
    // it while 12.0 passes.
    if (!ok || (code.typeId() == QMetaType::Double && code.toDouble() != double(number)))
        RefuseRow(item.row, fb::TextOf(code).trimmed(), QStringLiteral("o código não é um número inteiro."));
    item.code = ImportedProductCode(number);
    item.name = FirstChars(fb::TextOf(v.value(1)), kNameChars);
    item.unit = FirstChars(fb::TextOf(v.value(2)), kUnitChars);
    item.group = FirstChars(fb::TextOf(v.value(3)), kGroupChars);
    const std::optional<Money> price = Price(v.value(4));
    if (!price)
        RefuseRow(item.row, item.code, QStringLiteral("o preço de venda não é um valor válido."));
    if (*price < Money())
        RefuseRow(item.row, item.code, QStringLiteral("o preço de venda não pode ser negativo."));
    const std::optional<Money> cost = Price(v.value(5));
    if (!cost)
        RefuseRow(item.row, item.code, QStringLiteral("o preço de custo não é um valor válido."));
    if (*cost < Money())
        RefuseRow(item.row, item.code, QStringLiteral("o preço de custo não pode ser negativo."));
    item.price = *price;
    item.cost = *cost;
    return item;
}

// Why the source could not be opened. A file that is missing or is no
// database is told in Portuguese with its path alone; anything else (a
// server that does not answer, a password refused) with the database's
// own reason.
QString UnreachableText(const QString &database, const fb::Error &e) {
    const QString opening = QStringLiteral("Não foi possível abrir o banco de origem %1").arg(database);
    if (e.kind() == fb::Error::Kind::FileMissing)
        return opening + QStringLiteral(": o arquivo não foi encontrado.");
    if (e.gdsCode() == kNotADatabase)
        return opening + QStringLiteral(": o arquivo não é um banco de dados Firebird.");
    if (e.gdsCode() == kFileUnreadable)
        return opening + QStringLiteral(": o arquivo não pôde ser lido como um banco de dados Firebird "
                                        "(confira se é o arquivo do banco e se ele pode ser lido).");
    return opening + QStringLiteral(".\n") + e.userMessage();
}

} // namespace

QString ImportedProductCode(qint64 sourceCode) {
    // Computes the magnitude as -(x+1)+1 in unsigned form, so the most negative qint64 does not
    // overflow. For -5 that is 4+1, giving "-000005".
    const quint64 magnitude = sourceCode < 0 ? quint64(-(sourceCode + 1)) + 1 : quint64(sourceCode);
    return (sourceCode < 0 ? QStringLiteral("-") : QString()) +
           QStringLiteral("%1").arg(magnitude, 6, 10, QLatin1Char('0'));
}

CatalogImportResult ImportCatalog(fb::Attachment &target, const CatalogImportInput &input,
                                  const std::function<void(int)> &progress) {
    const QString database = input.database.trimmed();
    // Only the source path is trimmed and checked for emptiness here; an empty user is passed on
    // to the connection.
    if (database.isEmpty())
        throw ImportRefused(ImportRefused::Reason::NoSource,
                            QStringLiteral("Informe o banco de dados de origem (arquivo local ou servidor:caminho)."));
    Progress bar(progress);
    bar.set(0);

    // The source: read whole, then let go, before anything is written.
    fb::Result source;
    {
        // Held in this block so the source connection is released before the target transaction
        // opens.
        std::unique_ptr<fb::Attachment> from;
        try {
            fb::ConnectParams p;
            p.database = database;
            p.user = input.user.trimmed();
            p.password = input.password;
            p.connectTimeout = 10;
            from = fb::Attachment::Connect(p);
        } catch (const fb::Error &e) {
            throw ImportRefused(ImportRefused::Reason::Unreachable, UnreachableText(database, e));
        }
        try {
            source = fb::Read(*from, QString::fromLatin1(kSourceSql));
        } catch (const fb::Error &e) {
            throw ImportRefused(ImportRefused::Reason::Unreadable,
                                QStringLiteral("Não foi possível ler a tabela ESTOQUE do banco de origem.\n%1")
                                    .arg(e.userMessage()));
        }
    }

    CatalogImportResult result;
    // With zero source rows neither loop runs, so neither progress division can divide by zero.
    result.sourceRows = int(source.rows.size());
    // The group text each imported product ends with, by code (code order).
    QMap<QString, QString> imported;
    // The current row and code let a database error inside the row loop be reported as a BadRow
    // refusal naming that row.
    int row = 0;
    QString code;
    try {
        fb::Transaction tra(target);
        for (int i = 0; i < result.sourceRows; ++i) {
            row = i + 1;
            code.clear();
            const SourceItem item = ReadItem(source, i);
            code = item.code;
            // The lookup runs inside the same transaction, so a code repeated in the source finds
            // the row inserted earlier and counts as updated.
            const fb::Result there =
                target.execute(QStringLiteral("select first 1 id from produtos where codigo = ?"), {item.code}, &tra);
            if (there.rows.isEmpty()) {
                // CLASSE starts at 1; the group pass replaces it only when the group text is not
                // blank.
                target.execute(QStringLiteral("insert into produtos (id, codigo, nome, unidade, grupo, classe, valor, "
                                              "custo) values (gen_id(produtos, 1), ?, ?, ?, ?, ?, ?, ?)"),
                               {item.code, item.name, item.unit, item.group, 1, SqlPrice(item.price),
                                SqlPrice(item.cost)},
                               &tra);
                ++result.inserted;
            } else {
                // UNIDADE, CUSTO and CLASSE are left as they are for an existing product.
                target.execute(QStringLiteral("update produtos set nome = ?, grupo = ?, valor = ? where codigo = ?"),
                               {item.name, item.group, SqlPrice(item.price), item.code}, &tra);
                ++result.updated;
            }
            // A repeated code overwrites the entry, so the last row's group text is used in the
            // group pass.
            imported.insert(item.code, item.group);
            // Computed in qint64 to avoid overflow. Row 45 of 100 gives 45*90/100, reported as 40.
            bar.set(int(qint64(row) * kRowsShare / result.sourceRows));
        }
        // Set back to 0 so that an error in the group pass is reported as Failed rather than
        // blamed on the last row.
        row = 0;

        // The group pass over the imported products.
        qint64 lastCode = target.execute(QStringLiteral("select coalesce(max(codigo), 0) from tipos"), {}, &tra)
                              .rows.value(0)
                              .value(0)
                              .toLongLong();
        // Caches each group text's code for this run, so every text is looked up or created only
        // once.
        QHash<QString, qint64> groupOf;
        int done = 0;
        for (auto it = imported.cbegin(); it != imported.cend(); ++it) {
            ++done;
            const QString &group = it.value();
            // A blank or whitespace-only text leaves CLASSE as it is; a text with surrounding
            // spaces is matched exactly, spaces included.
            if (!group.trimmed().isEmpty()) {
                auto known = groupOf.constFind(group);
                qint64 groupCode = 0;
                if (known != groupOf.cend()) {
                    groupCode = known.value();
                } else {
                    const fb::Result g = target.execute(
                        QStringLiteral("select first 1 codigo from tipos where nome = ? order by codigo"), {group},
                        &tra);
                    // When several groups share a name, the lowest code wins, because of the order
                    // by.
                    if (!g.rows.isEmpty() && !g.rows[0].value(0).isNull()) {
                        groupCode = g.rows[0][0].toLongLong();
                    } else {
                        // New groups are numbered on from the largest code read once before the
                        // pass. With a largest code of 7, two new groups get 8 and 9.
                        groupCode = ++lastCode;
                        target.execute(QStringLiteral("insert into tipos (id, codigo, nome, ativo) "
                                                      "values (gen_id(outros, 1), ?, ?, ?)"),
                                       {groupCode, group, QStringLiteral("S")}, &tra);
                        ++result.groupsCreated;
                    }
                    groupOf.insert(group, groupCode);
                }
                target.execute(QStringLiteral("update produtos set classe = ? where codigo = ?"), {groupCode, it.key()},
                               &tra);
            }
            // Only reached with at least one imported product. Done 1 of 4 gives 90 + 10/4,
            // reported as 92.
            bar.set(kRowsShare + int(qint64(done) * (100 - kRowsShare) / imported.size()));
        }
        tra.commit();
    } catch (const ImportRefused &) {
        // Refusals thrown by ReadItem pass through unchanged.
        throw;
    } catch (const fb::Error &e) {
        // An error that may have reached the database is not turned into a refusal, because a
        // refusal says nothing was written.
        if (e.mayHaveWritten())
            throw;  // not a refusal: it may be written, and it says so
        // A row number above 0 means the failure happened in the row loop.
        if (row > 0)
            RefuseRow(row, code, e.userMessage());
        throw ImportRefused(ImportRefused::Reason::Failed,
                            QStringLiteral("Não foi possível gravar a importação.\n%1\nNada foi importado.")
                                .arg(e.userMessage()));
    }
    bar.set(100);
    return result;
}

} // namespace catalog
