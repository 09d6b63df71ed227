#pragma once
// A database's own catalogue in words, to compare two databases: each
// table and view, each column (type, length, scale, nullability, default),
// each index (table, fields in order or its expression, unique, descending,
// inactive), primary, unique and foreign keys, checks, generators, triggers
// (table, type, position, state, source), procedures, functions and
// exceptions. Names the engine makes up as it goes (RDB$PRIMARY12,
// INTEG_40) are left out: such an object is named by its table and fields.
// Values (rows, a generator's value) are not part of it.
#include "platform/FbClient.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace support {

// Each object or column by its key ("column MESA.NOMEP", "index IX_MESA_MESA",
// "primary key of ACOMPDELI"), with what it is ("VARCHAR(120) WIN1252").
using CatalogueSummary = QMap<QString, QString>;

// Read from the RDB$ tables in one read-only transaction of its own.
CatalogueSummary ReadCatalogue(fb::Attachment &att);

// What `have` lacks, holds more of, or holds otherwise than `want`, one line
// each, by key: "missing <key>: <what want has>", "extra <key>: <what have
// has>", "differs <key>: <have's> / <want's>".
QStringList CatalogueDifferences(const CatalogueSummary &have, const CatalogueSummary &want);

// The key a difference line is about.
QString DifferenceKey(const QString &difference);

} // namespace support
