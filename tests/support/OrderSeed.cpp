/*
 * Fills a test database with a small restaurant through TestDatabase::exec, taking row IDs from
 * named generators. The catalogue, waiter and cash helpers stand alone, and Restaurant and
 * RestaurantWithTabs chain them. Tabs and their lines are joined only by the label text, while an
 * advance points at a tab's ID.
 */
#include "support/OrderSeed.h"

namespace support {

namespace {
// GEN_ID with step 1 advances the generator and answers the new value, so each call uses up one
// ID. The name is pasted into the text because a generator cannot be a bound parameter.
int NextId(TestDatabase &db, const char *generator) {
    return db.scalar(QStringLiteral("select GEN_ID(%1, 1) from RDB$DATABASE").arg(QLatin1String(generator))).toInt();
}
} // namespace

void OrderSeed::Groups(TestDatabase &db) {
    const struct {
        int code;
        const char *name;
    } groups[] = {{1, "BEBIDAS"}, {2, "PIZZA GRANDE"}, {3, "PORCOES"}, {4, "SUCOS NATURAIS"},
                  {5, "CERVEJA LATA 350ML"}};
    for (const auto &g : groups)
        db.exec("insert into tipos (id, codigo, nome, ativo) values (?, ?, ?, 'S')",
                {NextId(db, "OUTROS"), g.code, QString::fromLatin1(g.name)});
}

// CLASSE holds the group's code (1 to 5 from Groups), not its generated ID. JUNTAR is 'S' only for
// the pizza.
void OrderSeed::Products(TestDatabase &db) {
    const struct {
        const char *code;
        const char *name;
        double price;
        int group;
        const char *juntar;
    } products[] = {
        {"10", "REFRIGERANTE LATA", 5.00, 1, "N"},  {"11", "CERVEJA LATA 350ML", 7.50, 5, "N"},
        {"12", "AGUA MINERAL", 3.00, 1, "N"},       {"20", "PIZZA CALABRESA", 45.00, 2, "S"},
        {"30", "BATATA FRITA", 25.00, 3, "N"},      {"120", "SUCO DE LARANJA", 8.00, 4, "N"},
    };
    for (const auto &p : products)
        db.exec("insert into produtos (id, codigo, nome, valor, classe, clas, juntar, ativo, cubagem) "
                "values (?, ?, ?, ?, ?, '0', ?, 'S', 0)",
                {NextId(db, "PRODUTOS"), QString::fromLatin1(p.code), QString::fromLatin1(p.name), p.price, p.group,
                 QString::fromLatin1(p.juntar)});
}

// Waiters get no generated ID: the code itself is what tabs and lines store as their waiter.
void OrderSeed::Waiters(TestDatabase &db) {
    const struct {
        int code;
        const char *name;
    } waiters[] = {{1, "BALCAO"}, {3, "JOAO"}, {5, "MARIA"}};
    for (const auto &w : waiters)
        db.exec("insert into vendedor (codigo, nome) values (?, ?)", {w.code, QString::fromLatin1(w.name)});
}

// CONTCAIXA is cleared first so that a single row names the open period. Calling this twice still
// leaves one CONTCAIXA row, but two CONTDATA rows.
void OrderSeed::OpenCash(TestDatabase &db, int number, const QDate &date) {
    db.exec("delete from contcaixa");
    db.exec("insert into contcaixa (caixa, numedador) values (?, ?)", {number, number});
    db.exec("insert into contdata (id, caixa, data, abertura, operador) values (?, ?, ?, 100, 'CAIXA')",
            {NextId(db, "CONTCAIXA"), number, date});
}

// NUMEDADOR goes back to kCashNumber whatever number OpenCash was given, and the CONTDATA rows are
// kept.
void OrderSeed::CloseCash(TestDatabase &db) {
    db.exec("delete from contcaixa");
    db.exec("insert into contcaixa (caixa, numedador) values (0, ?)", {kCashNumber});
}

// The update has no WHERE clause, so every EMPRESA row gets both masks.
void OrderSeed::Options(TestDatabase &db, int scc5, int scc4) {
    db.exec("update empresa set scc5 = ?, scc4 = ?", {scc5, scc4});
}

void OrderSeed::Restaurant(TestDatabase &db) {
    Groups(db);
    Products(db);
    Waiters(db);
    OpenCash(db);
}

// Worked totals: 000005 holds 2 × 5.00 + 1 × 25.00 = 35.00. 000012 holds 45.00 with status 1. VIP
// 1 takes every default: null waiter and status, opened at 12:00.
void OrderSeed::RestaurantWithTabs(TestDatabase &db) {
    Restaurant(db);
    Tab(db, QStringLiteral("000005"), 3, 0, {}, QTime(12, 10, 0));
    Line(db, QStringLiteral("000005"), QStringLiteral("10"), QStringLiteral("REFRIGERANTE LATA"), 2, 5.00, 3);
    Line(db, QStringLiteral("000005"), QStringLiteral("30"), QStringLiteral("BATATA FRITA"), 1, 25.00, 3);
    Tab(db, QStringLiteral("000012"), 5, 1, QTime(14, 32, 10), QTime(13, 0, 0));
    Line(db, QStringLiteral("000012"), QStringLiteral("20"), QStringLiteral("PIZZA CALABRESA"), 1, 45.00, 5);
    Tab(db, QStringLiteral("VIP 1"));
}

// An invalid preBilledAt, which is the default, stores a null FECHADO, so only a valid time marks
// the tab pre-billed.
int OrderSeed::Tab(TestDatabase &db, const QString &label, const QVariant &waiter, const QVariant &status,
                   const QTime &preBilledAt, const QTime &openedAt) {
    const int id = NextId(db, "CABMESA");
    db.exec("insert into cabmesa (id, mesa, vendedor, cliente, status, data, hora, fechado, taxa, couver) "
            "values (?, ?, ?, 0, ?, current_date, ?, ?, 'N', 'N')",
            {id, label, waiter, status, openedAt, preBilledAt.isValid() ? QVariant(preBilledAt) : QVariant()});
    return id;
}

// The line finds its tab by the label in MESA, so it can be added without a header row.
int OrderSeed::Line(TestDatabase &db, const QString &label, const QString &code, const QString &name,
                    double quantity, double price, const QVariant &waiter) {
    const int id = NextId(db, "MESA");
    db.exec("insert into mesa (id, mesa, codigo, nomep, quant, valor, vend, cozinha, impressora) "
            "values (?, ?, ?, ?, ?, ?, ?, '0', '0')",
            {id, label, code, name, quantity, price, waiter});
    return id;
}

// The advance points at the header's ID (IDMESA), not its label.
void OrderSeed::Advance(TestDatabase &db, int tabId, double value, const QString &form) {
    db.exec("insert into antecipado (idmesa, cliente, valor, tipo) values (?, 'CONSUMIDOR', ?, ?)",
            {tabId, value, form});
}

void OrderSeed::Reservation(TestDatabase &db, const QString &label, const QDate &day, const QString &customer) {
    db.exec("insert into reserva (id, data, mesa, cliente) values (?, ?, ?, ?)",
            {NextId(db, "RESERVA"), day, label, customer});
}

} // namespace support
