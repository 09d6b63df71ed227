#pragma once
// The schema of a new database: every table, generator, key, check, trigger
// and index the program uses, and the rows a first start needs. The schema
// upgrade that runs at every start finds nothing to change on it, and makes
// each of them an older database lacks.
#include <QString>
#include <QStringList>
#include <QVector>

// The object a creation statement makes, as the catalogue names it: 'R' a
// table, 'K' a table's primary key (named by its table), 'C' a check added
// to a table (named by its constraint), 'G' a generator, 'T' a trigger, 'I'
// an index. Kind 0 for any other statement.
struct SchemaObject {
    char kind = 0;
    QString name;
};
SchemaObject ObjectOf(const QString &sql);

// Every statement, in execution order, that turns an empty database (page
// size 8192, default character set WIN1252, dialect 3) into the full schema.
// One statement per element, without a trailing ";"; a trigger is one
// statement with its body.
QStringList BaseSchemaStatements();

// The rows a first start needs: the one GERAID row, the one EMPRESA row, the
// five pizza sizes, payment form 1 (cash) and customer 1 (the walk-in
// customer). Literal constants only; the first user is asked at first start.
QStringList BaseSeedStatements();

// The same rows, each with the statement that counts it (more than 0 when it
// is there).
struct SeedRow {
    QString insert;
    QString present;
};
QVector<SeedRow> BaseSeedRows();

// The tables of the stock totals kept for speed (catalog/StockLedger.h) and
// the trigger that notes every change to a ledger row: part of a new
// database, and made by the schema upgrade on an older one.
QStringList StockTotalsSchema();
