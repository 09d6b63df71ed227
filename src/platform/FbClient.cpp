#include "platform/FbClient.h"
#include "platform/AnsiText.h"
#include "platform/FbCursor.h"
#include "platform/FbReads.h"
#include "platform/FbTestHooks.h"
#include "platform/Retry.h"

#include <deque>
#include <mutex>
#include <utility>

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>
#include <QTime>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <cstring>
#include <firebird/Interface.h>
#include <ibase.h>
#include <vector>
#include <QHash>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

using namespace Firebird;

namespace fb {
namespace {

IMaster *Master() {
    static IMaster *m = fb_get_master_interface();
    return m;
}

// What a failure's status says: its kind, its first code and, for a file
// the engine could not open, the file's name.
struct Classified {
    Error::Kind kind = Error::Kind::Other;
    long gds = 0;
    QString file;
    qint64 holder = 0;
};

Classified Classify(const ISC_STATUS *v) {
    Classified out;
    bool ioOpen = false, noEntry = false;
    // The arguments of an I/O error: the operation, then the file.
    int ioStrings = -1;
    // The number that follows "concurrent transaction number is".
    bool holderNext = false;
    for (const ISC_STATUS *p = v; p && *p != isc_arg_end;) {
        const ISC_STATUS arg = *p++;
        const ISC_STATUS val = *p++;
        if (holderNext && arg == isc_arg_number)
            out.holder = static_cast<qint64>(val);
        else if (holderNext && arg == isc_arg_string && val)
            out.holder = QByteArray(reinterpret_cast<const char *>(val)).trimmed().toLongLong();
        holderNext = arg == isc_arg_gds && val == isc_concurrent_transaction;
        if (arg == isc_arg_gds) {
            if (!out.gds)
                out.gds = static_cast<long>(val);
            ioStrings = val == isc_io_error ? 0 : -1;
            switch (val) {
            case isc_lock_conflict:
            case isc_deadlock:
            case isc_update_conflict:
            case isc_lock_timeout:
            // A reused update finding its row gone between reading and
            // writing it: another workstation's delete committed meanwhile,
            // the same conflict as "cannot update erased record".
            case isc_no_cur_rec:
                if (out.kind == Error::Kind::Other)
                    out.kind = Error::Kind::LockConflict;
                break;
            // A connection cut: the network gone under it, the server ended or
            // shutting the database down, and what the client says of a
            // request or a handle it was left with once the server went
            // (a request whose answer never came, an attachment, transaction,
            // statement or cursor the client dropped with its connection).
            case isc_network_error:
            case isc_net_connect_err:
            case isc_net_read_err:
            case isc_net_write_err:
            case isc_net_server_shutdown:
            case isc_lost_db_connection:
            case isc_att_shutdown:
            case isc_shutdown:
            case isc_shutinprog:
            case isc_conn_lost:
            case isc_req_sync:
            case isc_bad_db_handle:
            case isc_bad_trans_handle:
            case isc_bad_stmt_handle:
            case isc_bad_result_set:
            // A server that takes the network connection and refuses the
            // attachment: one coming back, not serving yet. A server not
            // reached yet, as one that does not answer.
            case isc_connect_reject:
                out.kind = Error::Kind::ConnectionLost;
                break;
            case isc_io_open_err:
                ioOpen = true;
                break;
            // A text the database's character set cannot hold (windows-1252:
            // an emoji, an arrow, an ideogram), under the engine's "arithmetic
            // exception ... string truncation" that comes first.
            case isc_transliteration_failed:
                if (out.kind == Error::Kind::Other)
                    out.kind = Error::Kind::UnstorableText;
                break;
            default:
                break;
            }
        } else if (arg == isc_arg_string) {
            if (ioStrings >= 0 && ++ioStrings == 2 && val)
                out.file = QString::fromUtf8(reinterpret_cast<const char *>(val));
        } else if (arg == isc_arg_unix && val == 2) {
            noEntry = true;  // ENOENT, from the engine in this process
        } else if (arg == isc_arg_interpreted && val &&
                   std::strstr(reinterpret_cast<const char *>(val), "No such file")) {
            noEntry = true;  // the same, as a server words it
        } else if (arg == isc_arg_cstring) {
            ++p;  // cstring carries a length and a pointer
        }
    }
    if (ioOpen && noEntry && out.kind == Error::Kind::Other)
        out.kind = Error::Kind::FileMissing;
    return out;
}

// The error a failure's status describes, with the engine's own text.
Error ErrorOf(IStatus *status) {
    char text[2048];
    Master()->getUtilInterface()->formatStatus(text, sizeof(text), status);
    const Classified c = Classify(status->getErrors());
    Error error(QString::fromUtf8(text).trimmed(), c.kind, c.gds);
    error.setFile(c.file);
    error.setHolder(c.holder);
    return error;
}

[[noreturn]] void Rethrow(const FbException &e) { throw ErrorOf(e.getStatus()); }

struct Status {
    IStatus *st = Master()->getStatus();
    ThrowStatusWrapper w{st};
    ~Status() { st->dispose(); }
};

QByteArray Dpb(const ConnectParams &p, bool create, int pageSize, const QString &charset) {
    Status s;
    IXpbBuilder *b = Master()->getUtilInterface()->getXpbBuilder(&s.w, IXpbBuilder::DPB, nullptr, 0);
    try {
        b->insertString(&s.w, isc_dpb_user_name, p.user.toUtf8().constData());
        if (!p.password.isEmpty())
            b->insertString(&s.w, isc_dpb_password, p.password.toUtf8().constData());
        b->insertString(&s.w, isc_dpb_lc_ctype, "UTF8");
        b->insertInt(&s.w, isc_dpb_utf8_filename, 1);
        if (p.connectTimeout > 0)
            b->insertInt(&s.w, isc_dpb_connect_timeout, p.connectTimeout);
        if (create) {
            b->insertInt(&s.w, isc_dpb_page_size, pageSize);
            b->insertInt(&s.w, isc_dpb_sql_dialect, 3);
            b->insertString(&s.w, isc_dpb_set_db_charset, charset.toUtf8().constData());
        }
        QByteArray out(reinterpret_cast<const char *>(b->getBuffer(&s.w)), int(b->getBufferLength(&s.w)));
        b->dispose();
        return out;
    } catch (const FbException &e) {
        b->dispose();
        Rethrow(e);
    }
}

// Decimal text of a float with the fewest digits that read back the same, so
// a FLOAT 0.1 arrives as 0.1 and not 0.100000001490116.
double FloatToDouble(float f) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof(buf), f);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

QVariant ReadBlob(IAttachment *att, ITransaction *tra, ISC_QUAD *id, bool text) {
    Status s;
    IBlob *blob = att->openBlob(&s.w, tra, id, 0, nullptr);
    QByteArray data;
    char buf[32768];
    for (;;) {
        unsigned got = 0;
        const int rc = blob->getSegment(&s.w, sizeof(buf), buf, &got);
        if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT)
            data.append(buf, int(got));
        else
            break;
    }
    blob->close(&s.w);
    return text ? QVariant(QString::fromUtf8(data)) : QVariant(data);
}

QVariant Decode(const unsigned char *buf, unsigned offset, const Column &c, IAttachment *att,
                ITransaction *tra) {
    const unsigned char *p = buf + offset;
    auto scaled = [&](qint64 raw) -> QVariant {
        if (c.scale == 0)
            return raw;
        double d = double(raw);
        for (int i = 0; i < -c.scale; ++i)
            d /= 10.0;
        return d;
    };
    switch (c.sqlType) {
    case SQL_VARYING: {
        const auto len = *reinterpret_cast<const ISC_USHORT *>(p);
        if (c.subType == 1)  // OCTETS
            return QByteArray(reinterpret_cast<const char *>(p + 2), len);
        return QString::fromUtf8(reinterpret_cast<const char *>(p + 2), len);
    }
    case SQL_TEXT:
        if (c.subType == 1)
            return QByteArray(reinterpret_cast<const char *>(p), int(c.length));
        return QString::fromUtf8(reinterpret_cast<const char *>(p), int(c.length));
    case SQL_SHORT:
        return scaled(*reinterpret_cast<const ISC_SHORT *>(p));
    case SQL_LONG:
        if (c.scale == 0)
            return int(*reinterpret_cast<const ISC_LONG *>(p));
        return scaled(*reinterpret_cast<const ISC_LONG *>(p));
    case SQL_INT64:
        return scaled(*reinterpret_cast<const ISC_INT64 *>(p));
    case SQL_FLOAT:
        return FloatToDouble(*reinterpret_cast<const float *>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return *reinterpret_cast<const double *>(p);
    case SQL_BOOLEAN:
        return bool(*p);
    case SQL_TYPE_DATE: {
        unsigned y, m, d;
        Master()->getUtilInterface()->decodeDate(*reinterpret_cast<const ISC_DATE *>(p), &y, &m, &d);
        return QDate(int(y), int(m), int(d));
    }
    case SQL_TYPE_TIME: {
        unsigned h, mi, se, fr;
        Master()->getUtilInterface()->decodeTime(*reinterpret_cast<const ISC_TIME *>(p), &h, &mi, &se, &fr);
        return QTime(int(h), int(mi), int(se), int(fr / 10));
    }
    case SQL_TIMESTAMP: {
        const auto *ts = reinterpret_cast<const ISC_TIMESTAMP *>(p);
        unsigned y, m, d, h, mi, se, fr;
        Master()->getUtilInterface()->decodeDate(ts->timestamp_date, &y, &m, &d);
        Master()->getUtilInterface()->decodeTime(ts->timestamp_time, &h, &mi, &se, &fr);
        return QDateTime(QDate(int(y), int(m), int(d)), QTime(int(h), int(mi), int(se), int(fr / 10)));
    }
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof(id));
        return ReadBlob(att, tra, &id, c.subType == 1);
    }
    default:
        return {};
    }
}

// Input message built from the values themselves; Firebird converts each to
// the parameter's own type.
struct InputMessage {
    IMessageMetadata *meta = nullptr;
    std::vector<unsigned char> buffer;
    // The text parameters with a character windows-1252 has no place for,
    // and those characters: named should the engine refuse them.
    QStringList unstorable;
    ~InputMessage() {
        if (meta)
            meta->release();
    }
};

enum class ParamKind { Null, Text, Octets, Int, Double, Date, Time, Stamp, Bool };

ParamKind KindOf(const QVariant &v) {
    if (!v.isValid() || v.isNull())
        return ParamKind::Null;
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return ParamKind::Bool;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return ParamKind::Int;
    case QMetaType::Double:
    case QMetaType::Float:
        return ParamKind::Double;
    case QMetaType::QDate:
        return ParamKind::Date;
    case QMetaType::QTime:
        return ParamKind::Time;
    case QMetaType::QDateTime:
        return ParamKind::Stamp;
    case QMetaType::QByteArray:
        return ParamKind::Octets;
    default:
        return ParamKind::Text;
    }
}

// Characters in a text (code points, not UTF-16 units).
qsizetype CharCount(const QString &text) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!text.at(i).isLowSurrogate())
            ++n;
    return n;
}

// The first `chars` characters of a text.
QString FirstChars(const QString &text, qsizetype chars) {
    qsizetype i = 0;
    for (qsizetype n = 0; i < text.size() && n < chars; ++i)
        if (!text.at(i).isLowSurrogate())
            ++n;
    while (i < text.size() && text.at(i).isLowSurrogate())
        ++i;
    return text.left(i);
}

// Bytes a character takes at most in a character set of the connection.
unsigned BytesPerChar(unsigned charSet) {
    switch (charSet) {
    case 4:  // UTF8
        return 4;
    case 3:  // UNICODE_FSS
        return 3;
    default:
        return 1;
    }
}

// The longest text a message can carry in one value (its length is 16 bits).
constexpr qsizetype kMaxMessageText = 65533;

// The words of a statement: names (a quoted one without its quotes), the
// parameters' "?", the comparisons and single marks; strings and comments
// left out.
QStringList SqlWords(QStringView sql) {
    QStringList words;
    const qsizetype n = sql.size();
    auto nameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(u"*/", i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            QString inside;
            while (j < n && !(sql[j] == c && !(j + 1 < n && sql[j + 1] == c))) {
                if (sql[j] == c)
                    ++j;  // a doubled quote stands for one
                inside += sql[j++];
            }
            words << (c == u'"' ? inside : QStringLiteral("'"));
            i = j + 1;
        } else if (nameChar(c)) {
            const qsizetype from = i;
            while (i < n && nameChar(sql[i]))
                ++i;
            words << sql.mid(from, i - from).toString().toUpper();
        } else if (i + 1 < n && QStringView(u"<> != <= >= ||").contains(sql.mid(i, 2)) && sql[i + 1] != u' ') {
            words << sql.mid(i, 2).toString();
            i += 2;
        } else {
            words << QString(c);
            ++i;
        }
    }
    return words;
}

bool IsName(const QString &word) {
    static const QStringList kKeywords = {QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"),
                                          QStringLiteral("WHERE"), QStringLiteral("SET"), QStringLiteral("ON")};
    return !word.isEmpty() && (word[0].isLetter() || word[0] == u'_') && !kKeywords.contains(word);
}

// The column the parameter `index` (from 0) of the statement stands for,
// where the statement says it: a value of an insert's list ("insert into T
// (A, B) values (?, ?)"), a column set or compared to it ("set A = ?",
// "where A = ?", "A like ?", "A starting with ?"). Empty where it says none
// (a parameter inside an expression).
QString ParameterColumn(const QString &sql, unsigned index) {
    const QStringList w = SqlWords(sql);
    qsizetype at = -1;
    for (qsizetype i = 0, seen = 0; i < w.size(); ++i)
        if (w[i] == u'?' && seen++ == index) {
            at = i;
            break;
        }
    if (at < 0)
        return {};
    // An insert's values, matched with its columns by their place.
    const qsizetype into = w.indexOf(QStringLiteral("INTO"));
    const qsizetype values = w.indexOf(QStringLiteral("VALUES"));
    if (into >= 0 && values > into && at > values && into + 2 < w.size() && w[into + 2] == u'(') {
        QStringList columns;
        for (qsizetype i = into + 3; i < values && w[i] != u')'; ++i)
            if (w[i] != u',' && w[i] != u'.')
                columns << w[i];
        int depth = 0;
        qsizetype item = 0;
        qsizetype itemStart = -1;
        for (qsizetype i = values + 1; i < w.size(); ++i) {
            if (w[i] == u'(') {
                if (++depth == 1) {
                    itemStart = i + 1;
                    continue;
                }
            } else if (w[i] == u')') {
                if (--depth == 0)
                    break;
            } else if (w[i] == u',' && depth == 1) {
                ++item;
                itemStart = i + 1;
                continue;
            }
            if (i == at && depth == 1 && i == itemStart && i + 1 < w.size() &&
                (w[i + 1] == u',' || w[i + 1] == u')'))
                return columns.value(item);
        }
    }
    // A column set or compared to it.
    static const QStringList kCompare = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("!="),
                                         QStringLiteral("<"),  QStringLiteral(">"),  QStringLiteral("<="),
                                         QStringLiteral(">="), QStringLiteral("LIKE"), QStringLiteral("CONTAINING")};
    qsizetype op = at - 1;
    if (op >= 1 && w[op] == QLatin1String("WITH") && w[op - 1] == QLatin1String("STARTING"))
        --op;
    if (op >= 1 && (kCompare.contains(w[op]) || w[op] == QLatin1String("STARTING")) && IsName(w[op - 1]))
        return w[op - 1];
    return {};
}

// The field a parameter stands for, as a message names it: "campo NOME";
// empty when the statement does not say.
QString FieldOfParameter(const QString &sql, unsigned index) {
    const QString column = ParameterColumn(sql, index);
    return column.isEmpty() ? QString() : QStringLiteral("campo %1").arg(column);
}

[[noreturn]] void RefuseLength(const QString &sql, unsigned index, qsizetype length, qsizetype limit,
                               const char *unit) {
    const QString field = FieldOfParameter(sql, index);
    throw Error(QStringLiteral("%1 tem %2 %3; o campo aceita no máximo %4. Nada foi gravado.")
                    .arg(field.isEmpty() ? QStringLiteral("Um dos valores") : QStringLiteral("O valor do ") + field)
                    .arg(length)
                    .arg(QLatin1String(unit))
                    .arg(limit),
                Error::Kind::ValueTooLong);
}

// The characters of a text the database cannot keep, named as a message
// names them, with the field they were given for when the statement says.
QString UnstorableOf(const QString &sql, unsigned index, const QString &odd) {
    QStringList mentions;
    for (qsizetype i = 0; i < odd.size(); ++i) {
        const qsizetype n = odd[i].isHighSurrogate() && i + 1 < odd.size() && odd[i + 1].isLowSurrogate() ? 2 : 1;
        mentions << ansi::Mention(QStringView(odd).mid(i, n));
        i += n - 1;
    }
    const QString field = FieldOfParameter(sql, index);
    return ansi::JoinMentions(mentions) + (field.isEmpty() ? QString() : QStringLiteral(" no ") + field);
}

bool HasLoneSurrogate(const QString &text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

// Writes a value into a new blob of the transaction; returns its id.
ISC_QUAD WriteBlob(ThrowStatusWrapper *st, IAttachment *att, ITransaction *tra, const QByteArray &data) {
    ISC_QUAD id{};
    IBlob *blob = att->createBlob(st, tra, &id, 0, nullptr);
    try {
        constexpr qsizetype kSegment = 32768;
        for (qsizetype at = 0; at < data.size(); at += kSegment) {
            const qsizetype n = std::min(kSegment, data.size() - at);
            blob->putSegment(st, unsigned(n), data.constData() + at);
        }
        blob->close(st);
    } catch (...) {
        blob->release();
        throw;
    }
    return id;
}

void BuildInput(ThrowStatusWrapper *st, IStatement *stmt, const QString &sql, const QVariantList &params,
                InputMessage &msg, IAttachment *att, ITransaction *tra) {
    IMessageMetadata *in = stmt->getInputMetadata(st);
    const unsigned count = in->getCount(st);
    if (count != unsigned(params.size())) {
        in->release();
        throw Error(QStringLiteral("O comando espera %1 parâmetro(s) e recebeu %2.").arg(count).arg(params.size()));
    }
    if (count == 0) {
        in->release();
        return;
    }
    IMetadataBuilder *b = in->getBuilder(st);
    std::vector<QByteArray> texts(count);
    std::vector<ParamKind> kinds(count);
    std::vector<bool> blobs(count, false);
    try {
        for (unsigned i = 0; i < count; ++i) {
            const QVariant &v = params.at(int(i));
            kinds[i] = KindOf(v);
            // Each value travels in a type of its own; Firebird converts it to
            // the parameter's.
            auto describe = [&](unsigned type, unsigned length, unsigned charSet = 0) {
                b->setType(st, i, type);
                if (type == SQL_VARYING)
                    b->setCharSet(st, i, charSet);
                b->setSubType(st, i, 0);
                b->setScale(st, i, 0);
                b->setLength(st, i, length);
            };
            const unsigned ownType = in->getType(st, i) & ~1u;
            if (kinds[i] == ParamKind::Text || kinds[i] == ParamKind::Octets) {
                const bool text = kinds[i] == ParamKind::Text;
                QString value = text ? v.toString() : QString();
                texts[i] = text ? value.toUtf8() : v.toByteArray();
                if (const QString odd = text ? ansi::Unrepresentable(value) : QString(); !odd.isEmpty()) {
                    msg.unstorable << UnstorableOf(sql, i, odd);
                    // Half a character has no text of its own: it is
                    // refused here, never sent as a "?" in its place.
                    if (HasLoneSurrogate(value)) {
                        Error e(QStringLiteral("Texto com um caractere incompleto."), Error::Kind::UnstorableText);
                        e.setUnstorable(msg.unstorable.last());
                        throw e;
                    }
                }
                if (ownType == SQL_BLOB) {
                    // Any length: written into a blob, piece by piece.
                    blobs[i] = true;
                    b->setType(st, i, SQL_BLOB);
                    b->setSubType(st, i, in->getSubType(st, i));
                    b->setCharSet(st, i, text ? 4u : in->getCharSet(st, i));
                    b->setScale(st, i, 0);
                    b->setLength(st, i, sizeof(ISC_QUAD));
                    continue;
                }
                if (ownType == SQL_TEXT || ownType == SQL_VARYING) {
                    const unsigned charSet = in->getCharSet(st, i);
                    const unsigned bytes = in->getLength(st, i);
                    const bool byBytes = !text || charSet == 1 || charSet == 0;
                    const qsizetype limit = byBytes ? qsizetype(bytes) : qsizetype(bytes / BytesPerChar(charSet));
                    const qsizetype length = byBytes ? texts[i].size() : CharCount(value);
                    if (length > limit) {
                        // Blanks past the end are dropped, as the database
                        // itself does; anything else is refused, never cut.
                        bool onlyBlanks = false;
                        if (text) {
                            const QString head = FirstChars(value, limit);
                            onlyBlanks = true;
                            for (qsizetype k = head.size(); k < value.size() && onlyBlanks; ++k)
                                onlyBlanks = value.at(k) == QLatin1Char(' ');
                            if (onlyBlanks) {
                                value = head;
                                texts[i] = value.toUtf8();
                            }
                        }
                        if (!onlyBlanks || texts[i].size() > kMaxMessageText)
                            RefuseLength(sql, i, length, limit, byBytes ? "bytes" : "caracteres");
                    }
                }
                if (texts[i].size() > kMaxMessageText)
                    RefuseLength(sql, i, texts[i].size(), kMaxMessageText, "bytes");
                describe(SQL_VARYING, unsigned(std::max<qsizetype>(texts[i].size(), 1)), text ? 4 : 1);
                continue;
            }
            switch (kinds[i]) {
            case ParamKind::Null:
                break;  // keep the parameter's own type, flagged null
            case ParamKind::Text:
            case ParamKind::Octets:
                break;
            case ParamKind::Int:
                describe(SQL_INT64, sizeof(ISC_INT64));
                break;
            case ParamKind::Double:
                describe(SQL_DOUBLE, sizeof(double));
                break;
            case ParamKind::Bool:
                describe(SQL_BOOLEAN, 1);
                break;
            case ParamKind::Date:
                describe(SQL_TYPE_DATE, sizeof(ISC_DATE));
                break;
            case ParamKind::Time:
                describe(SQL_TYPE_TIME, sizeof(ISC_TIME));
                break;
            case ParamKind::Stamp:
                describe(SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP));
                break;
            }
        }
    } catch (...) {
        in->release();
        b->release();
        throw;
    }
    in->release();
    msg.meta = b->getMetadata(st);
    b->release();
    msg.buffer.assign(msg.meta->getMessageLength(st), 0);
    IUtil *util = Master()->getUtilInterface();
    for (unsigned i = 0; i < count; ++i) {
        unsigned char *p = msg.buffer.data() + msg.meta->getOffset(st, i);
        auto *nullFlag = reinterpret_cast<short *>(msg.buffer.data() + msg.meta->getNullOffset(st, i));
        const QVariant &v = params.at(int(i));
        *nullFlag = kinds[i] == ParamKind::Null ? -1 : 0;
        switch (kinds[i]) {
        case ParamKind::Null:
            break;
        case ParamKind::Text:
        case ParamKind::Octets: {
            if (blobs[i]) {
                const ISC_QUAD id = WriteBlob(st, att, tra, texts[i]);
                std::memcpy(p, &id, sizeof(id));
                break;
            }
            const auto len = ISC_USHORT(texts[i].size());
            std::memcpy(p, &len, sizeof(len));
            std::memcpy(p + 2, texts[i].constData(), size_t(texts[i].size()));
            break;
        }
        case ParamKind::Int: {
            const ISC_INT64 x = v.toLongLong();
            std::memcpy(p, &x, sizeof(x));
            break;
        }
        case ParamKind::Double: {
            const double x = v.toDouble();
            std::memcpy(p, &x, sizeof(x));
            break;
        }
        case ParamKind::Bool:
            *p = v.toBool() ? 1 : 0;
            break;
        case ParamKind::Date: {
            const QDate d = v.toDate();
            const ISC_DATE x = util->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
            std::memcpy(p, &x, sizeof(x));
            break;
        }
        case ParamKind::Time: {
            const QTime t = v.toTime();
            const ISC_TIME x = util->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()),
                                                unsigned(t.msec() * 10));
            std::memcpy(p, &x, sizeof(x));
            break;
        }
        case ParamKind::Stamp: {
            const QDateTime dt = v.toDateTime();
            ISC_TIMESTAMP x;
            x.timestamp_date = util->encodeDate(unsigned(dt.date().year()), unsigned(dt.date().month()),
                                                unsigned(dt.date().day()));
            x.timestamp_time = util->encodeTime(unsigned(dt.time().hour()), unsigned(dt.time().minute()),
                                                unsigned(dt.time().second()), unsigned(dt.time().msec() * 10));
            std::memcpy(p, &x, sizeof(x));
            break;
        }
        }
    }
}

} // namespace

namespace {
// The program hears SIGTERM and SIGINT itself. The client library's own
// handling can't be relied on: its watcher thread may end before it is
// ready (at the first call into the library), and from then on such a
// signal is swallowed without anyone seeing it.
struct TerminationSignals {
    std::mutex mutex;
    std::function<void()> handler;
    int pipe[2] = {-1, -1};
};

TerminationSignals &Signals() {
    static auto *state = new TerminationSignals;  // lives past the static destructors
    return *state;
}

std::atomic<int> gSignalPipeWrite{-1};

void OnSignal(int sig) {
    const int saved = errno;
    const int fd = gSignalPipeWrite.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const char byte = char(sig);
        ssize_t n = write(fd, &byte, 1);  // a full pipe already holds a signal to tell
        (void)n;
    }
    errno = saved;
}

// Runs the program's handler, on a thread of its own, for each signal met.
void WatchSignals(int readFd) {
    for (;;) {
        char byte;
        const ssize_t n = read(readFd, &byte, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        std::function<void()> handler;
        {
            std::lock_guard lock(Signals().mutex);
            handler = Signals().handler;
        }
        if (handler)
            handler();
    }
}

// Should the library still start its own shutdown on a signal, it is
// refused: the program ends by itself once its windows are closed.
int ShutdownConfirmation(const int reason, const int, void *) { return reason == fb_shutrsn_signal ? 1 : 0; }

bool InstallSignalHandlers() {
    TerminationSignals &s = Signals();
    if (pipe2(s.pipe, O_CLOEXEC) != 0)
        return false;
    const int flags = fcntl(s.pipe[1], F_GETFL);
    fcntl(s.pipe[1], F_SETFL, flags | O_NONBLOCK);
    gSignalPipeWrite = s.pipe[1];
    std::thread(WatchSignals, s.pipe[0]).detach();

    struct sigaction act {};
    act.sa_handler = OnSignal;
    act.sa_flags = SA_RESTART;
    sigemptyset(&act.sa_mask);
    sigaction(SIGTERM, &act, nullptr);
    sigaction(SIGINT, &act, nullptr);

    ISC_STATUS_ARRAY status;
    fb_shutdown_callback(status, ShutdownConfirmation, fb_shut_confirmation, nullptr);
    return true;
}
} // namespace

void OnTerminationSignal(std::function<void()> onSignal) {
    {
        std::lock_guard lock(Signals().mutex);
        Signals().handler = std::move(onSignal);
    }
    static const bool installed = InstallSignalHandlers();
    (void)installed;
}

void EndEngine(int timeoutMs) { fb_shutdown(unsigned(std::max(0, timeoutMs)), fb_shutrsn_app_stopped); }

Error::Error(const QString &message, Kind kind, long gdsCode)
    : std::runtime_error(message.toStdString()), message_(message), kind_(kind), gds_(gdsCode) {
    // A row another workstation deleted and committed while this one waited
    // for it is a conflict like any other: the next attempt finds it gone.
    if (kind_ == Kind::Other && message_.contains(QLatin1String("cannot update erased record"), Qt::CaseInsensitive))
        kind_ = Kind::LockConflict;
}

bool Error::duplicateKey() const { return gds_ == isc_no_dup || gds_ == isc_unique_key_violation; }

QString Error::userMessage() const {
    // The engine's own text is English: where it only says again what the
    // sentence says (a row in use, a lost connection, a missing file), the
    // sentence stands alone.
    switch (kind_) {
    case Kind::LockConflict:
        return QStringLiteral("O registro está em uso em outra estação. Aguarde e tente novamente.");
    case Kind::ConnectionLost:
        return QStringLiteral("A conexão com o banco de dados foi perdida. Nada foi gravado nesta operação; "
                              "verifique a rede ou o servidor e tente novamente.");
    case Kind::CommitUnknown:
        return QStringLiteral("A conexão com o banco de dados caiu enquanto a operação era confirmada, e não voltou "
                              "a tempo de saber se ela foi gravada: ela pode ter sido gravada ou não. Antes de "
                              "repeti-la, confira se ela já consta (na mesa ou comanda, na lista de vendas, no "
                              "movimento do estoque ou no lançamento).");
    case Kind::FileMissing:
        return file_.isEmpty() ? QStringLiteral("O arquivo do banco de dados não foi encontrado.")
                               : QStringLiteral("O arquivo do banco de dados %1 não foi encontrado.").arg(file_);
    case Kind::NotConnected:
        // Raised by the program itself, its text Portuguese: the reason the
        // database could not be opened, when it says one.
        if (message_.isEmpty() || message_ == QStringLiteral("Banco de dados não conectado."))
            return QStringLiteral("Sem conexão com o banco de dados.");
        return QStringLiteral("Sem conexão com o banco de dados.\n\n%1").arg(message_);
    case Kind::ValueTooLong:
        return message_;
    case Kind::UnstorableText:
        // Whether anything was written is the caller's to say: the
        // statement refused wrote nothing, and its transaction is the
        // routine's.
        if (unstorable_.isEmpty())
            return QStringLiteral("O texto tem caracteres que o banco de dados não guarda (como emojis, setas ou "
                                  "ideogramas): apague-os e tente novamente.");
        return QStringLiteral("O texto tem caracteres que o banco de dados não guarda (como emojis, setas ou "
                              "ideogramas): %1. Apague-os e tente novamente.")
            .arg(unstorable_);
    case Kind::Other:
        break;
    }
    // A refusal of the database: its text says what the sentence cannot.
    return QStringLiteral("Erro no banco de dados:\n\n%1").arg(message_);
}

bool IsLockTimeout(const Error &e) {
    return e.kind() == Error::Kind::LockConflict &&
           (e.waitedOut() || e.message().contains(QLatin1String("time-out"), Qt::CaseInsensitive));
}

void PauseBeforeRetry(int attempt) {
    // A few milliseconds, more with every attempt and never the same at two
    // workstations, so two that met on one row do not meet again at once.
    static thread_local std::uint32_t state = std::uint32_t(reinterpret_cast<std::uintptr_t>(&state)) ^
                                               std::uint32_t(QDateTime::currentMSecsSinceEpoch());
    state = state * 1664525u + 1013904223u;
    const int ms = 5 * attempt + int((state >> 16) % std::uint32_t(10 * attempt + 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int Result::columnIndex(const QString &name) const {
    // Names are mostly asked for as the database gives them (upper case):
    // an exact match is found first, at the cost of a length check for
    // most columns, before the comparison without regard to case (a name of
    // another length never matches). The first column of that name either
    // way.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name == name) {
            for (int j = 0; j < i; ++j)
                if (columns[j].name.size() == name.size() &&
                    columns[j].name.compare(name, Qt::CaseInsensitive) == 0)
                    return j;
            return i;
        }
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Prepared statements of one attachment, by SQL text, with what execute()
// needs of their output description.
struct Attachment::Cache {
    struct Entry {
        IStatement *stmt = nullptr;
        IMessageMetadata *out = nullptr;
        unsigned type = 0;
        QVector<Column> columns;
        std::vector<unsigned> offsets, nullOffsets;
        unsigned messageLength = 0;
        quint64 used = 0;
    };
    QHash<QString, Entry *> bySql;
    quint64 clock = 0;

    static void Release(Entry *e) {
        if (e->out)
            e->out->release();
        if (e->stmt) {
            Status s;
            try {
                e->stmt->free(&s.w);
            } catch (const FbException &) {
                e->stmt->release();  // connection gone: nothing to free on the server
            }
        }
        delete e;
    }
    void clear() {
        for (Entry *e : std::as_const(bySql))
            Release(e);
        bySql.clear();
    }
    // Makes room for one more under the limit, dropping the least used.
    void trim(int limit) {
        while (!bySql.isEmpty() && bySql.size() >= limit) {
            auto oldest = bySql.begin();
            for (auto it = bySql.begin(); it != bySql.end(); ++it)
                if (it.value()->used < oldest.value()->used)
                    oldest = it;
            Release(oldest.value());
            bySql.erase(oldest);
        }
    }
};

namespace {
// Set by SnapshotTransaction for the Transaction it is about to start.
thread_local bool tNextSnapshot = false;
// How the next Transaction started on this thread meets a row version of a
// transaction not yet ended: Usual reads the last committed version (or
// waits to write), Waits waits for that transaction to end (looking a
// commit mark up), NoWait refuses at once (pruning the marks).
enum class Versions { Usual, Waits, NoWait };
thread_local Versions tNextVersions = Versions::Usual;
// Tables the next Transaction started on this thread reserves (NoWaitTransaction).
thread_local QStringList tNextReserved;

thread_local testhook::CommitFault tNextCommitFault = testhook::CommitFault::None;
thread_local std::function<void()> tBeforeCommit;
std::atomic<bool> gUnreachable{false};
std::atomic<int> gCommitCheckWaitMs{20000};

// A statement run for the data layer's own bookkeeping: not handed to the
// statement recorder, which records the routines' own statements.
// Its prepared statements are kept apart from the routines' own.
thread_local bool tOwnStatement = false;
struct Unrecorded {
    explicit Unrecorded(Attachment::StatementRecorder &r)
        : slot(r), saved(std::exchange(r, {})), wasOwn(std::exchange(tOwnStatement, true)) {}
    ~Unrecorded() {
        slot = std::move(saved);
        tOwnStatement = wasOwn;
    }
    Attachment::StatementRecorder &slot;
    Attachment::StatementRecorder saved;
    bool wasOwn;
};

// Random, so two workstations never make the same; never 0.
qint64 NewCommitMark() {
    qint64 v = 0;
    while (v == 0)
        v = qint64(QRandomGenerator::global()->generate64() >> 1);
    return v;
}

constexpr int kPruneEvery = 5000;  // marked commits between two prunings

// The kinds of the newest read-only, snapshot and no-wait transactions, by
// serial.
struct KindRegister {
    std::mutex lock;
    QHash<quint64, TransactionKind> kinds;
    std::deque<quint64> order;
    void note(quint64 serial, TransactionKind kind) {
        std::lock_guard<std::mutex> hold(lock);
        kinds.insert(serial, kind);
        order.push_back(serial);
        while (order.size() > 4096) {
            kinds.remove(order.front());
            order.pop_front();
        }
    }
    TransactionKind of(quint64 serial) {
        std::lock_guard<std::mutex> hold(lock);
        return kinds.value(serial);
    }
};
KindRegister &Kinds() {
    static KindRegister kinds;
    return kinds;
}

bool MarkNextSnapshot() {
    tNextSnapshot = true;
    return true;
}

bool MarkNextNoWait(const QStringList &reserved) {
    tNextVersions = Versions::NoWait;
    tNextReserved = reserved;
    return true;
}

quint64 NextTransactionSerial() {
    static std::atomic<quint64> serial{0};
    return ++serial;
}

bool Reusable(unsigned type) {
    switch (type) {
    case isc_info_sql_stmt_select:
    case isc_info_sql_stmt_select_for_upd:
    case isc_info_sql_stmt_insert:
    case isc_info_sql_stmt_update:
    case isc_info_sql_stmt_delete:
    case isc_info_sql_stmt_exec_procedure:
        return true;
    default:
        return false;
    }
}

IAttachment *Attach(const ConnectParams &p) {
    if (gUnreachable)
        throw Error(QStringLiteral("Unable to complete network request to host (test: database unreachable)."),
                    Error::Kind::ConnectionLost, isc_network_error);
    const QByteArray dpb = Dpb(p, false, 0, {});
    Status s;
    IProvider *prov = Master()->getDispatcher();
    IAttachment *att = nullptr;
    try {
        att = prov->attachDatabase(&s.w, p.database.toUtf8().constData(), unsigned(dpb.size()),
                                   reinterpret_cast<const unsigned char *>(dpb.constData()));
    } catch (const FbException &e) {
        prov->release();
        Rethrow(e);
    }
    prov->release();
    return att;
}
} // namespace

const char *const kCommitMarkTable = "CONFGRAV";

QString CommitMarkTableDefinition() {
    return QStringLiteral("create table CONFGRAV (MARCA bigint not null, "
                          "QUANDO timestamp default current_timestamp not null)");
}

void SetCommitCheckWait(int milliseconds) { gCommitCheckWaitMs = std::max(0, milliseconds); }
int CommitCheckWait() { return gCommitCheckWaitMs; }

namespace testhook {
void SetNextCommitFault(CommitFault fault) { tNextCommitFault = fault; }
void SetDatabaseUnreachable(bool unreachable) { gUnreachable = unreachable; }
void SetBeforeCommit(std::function<void()> call) { tBeforeCommit = std::move(call); }
Error ErrorOfStatus(const std::vector<intptr_t> &vector) {
    std::vector<ISC_STATUS> v(vector.begin(), vector.end());
    if (v.empty() || v.back() != isc_arg_end)
        v.push_back(isc_arg_end);
    Status s;
    s.st->setErrors(v.data());
    return ErrorOf(s.st);
}
} // namespace testhook

Attachment::Attachment() : cache_(std::make_unique<Cache>()), ownCache_(std::make_unique<Cache>()) {}

Attachment::~Attachment() { dropConnection(); }

void Attachment::dropConnection() {
    cache_->clear();
    ownCache_->clear();
    if (att_) {
        Status s;
        try {
            att_->detach(&s.w);
        } catch (const FbException &) {
            att_->release();  // a dead connection cannot detach; drop it
        }
        att_ = nullptr;
    }
}

std::unique_ptr<Attachment> Attachment::Connect(const ConnectParams &p) {
    std::unique_ptr<Attachment> a(new Attachment);
    a->name_ = p.database;
    a->params_ = p;
    a->att_ = Attach(p);
    return a;
}

std::unique_ptr<Attachment> Attachment::Create(const ConnectParams &p, int pageSize, const QString &charset) {
    std::unique_ptr<Attachment> a(new Attachment);
    a->name_ = p.database;
    a->params_ = p;
    const QByteArray dpb = Dpb(p, true, pageSize, charset);
    Status s;
    IProvider *prov = Master()->getDispatcher();
    try {
        a->att_ = prov->createDatabase(&s.w, p.database.toUtf8().constData(), unsigned(dpb.size()),
                                       reinterpret_cast<const unsigned char *>(dpb.constData()));
    } catch (const FbException &e) {
        prov->release();
        Rethrow(e);
    }
    prov->release();
    return a;
}

void Attachment::cancelOperation() {
    if (!att_)
        return;
    IStatus *st = Master()->getStatus();
    CheckStatusWrapper w(st);
    ++cancelsSent_;
    att_->cancelOperation(&w, fb_cancel_raise);
    st->dispose();  // nothing running, or the connection gone: nothing to cancel
}

void Attachment::forgetCancel() {
    if (!att_)
        return;
    IStatus *st = Master()->getStatus();
    CheckStatusWrapper w(st);
    // Turning cancelling off drops a cancel not yet met; on again at once.
    att_->cancelOperation(&w, fb_cancel_disable);
    w.init();
    att_->cancelOperation(&w, fb_cancel_enable);
    st->dispose();
}

void Attachment::cancelAttachment(qint64 id) {
    // Deleting an attachment's rows from the engine's list of statements
    // cancels what it runs as the row goes; the transaction keeps nothing.
    Transaction tra(*this);
    execute(QStringLiteral("delete from mon$statements where mon$attachment_id = ?"), {id}, &tra);
    tra.rollback();
}

KeptStatement::KeptStatement(Attachment &att, Transaction &tra) {
    if (!att.raw() || !tra.raw())
        return;
    IStatus *st = Master()->getStatus();
    CheckStatusWrapper w(st);
    IStatement *stmt = att.raw()->prepare(&w, tra.raw(), 0, "select 1 from rdb$database", 3, 0);
    if (!(w.getState() & IStatus::STATE_ERRORS))
        stmt_ = stmt;
    st->dispose();
}

KeptStatement::~KeptStatement() {
    if (!stmt_)
        return;
    IStatus *st = Master()->getStatus();
    CheckStatusWrapper w(st);
    stmt_->free(&w);
    if (w.getState() & IStatus::STATE_ERRORS)
        stmt_->release();  // the connection gone: only the handle is let go
    st->dispose();
}

void Attachment::reconnect(int connectTimeoutSeconds) {
    const std::lock_guard<std::recursive_mutex> using_(use_);
    if (openTransactions_ > 0)
        throw Error(QStringLiteral("A conexão anterior ainda tem uma transação aberta."),
                    Error::Kind::ConnectionLost);
    dropConnection();
    lost_ = true;
    ConnectParams p = params_;
    if (connectTimeoutSeconds > 0)
        p.connectTimeout = connectTimeoutSeconds;
    att_ = Attach(p);
    lost_ = false;
    ++generation_;
}

void Attachment::setStatementCacheSize(int statements) {
    cacheLimit_ = std::max(0, statements);
    if (cacheLimit_ == 0)
        clearStatementCache();
    else if (cache_->bySql.size() > cacheLimit_)
        cache_->trim(cacheLimit_ + 1);
}

int Attachment::cachedStatements() const { return int(cache_->bySql.size()); }

void Attachment::clearStatementCache() {
    cache_->clear();
    ownCache_->clear();
}

namespace {
// The visitor ExecuteEach hands to the execute() it calls; taken (and
// cleared) as that execute() begins, so statements the visitor itself runs
// read as usual.
thread_local const RowVisitor *tRowVisitor = nullptr;
} // namespace

Result ExecuteEach(Attachment &att, const QString &sql, const QVariantList &params, Transaction &tra,
                   const RowVisitor &visit) {
    tRowVisitor = &visit;
    struct Clear {
        ~Clear() { tRowVisitor = nullptr; }
    } clear;
    return att.execute(sql, params, &tra);
}

Result Attachment::execute(const QString &sql, const QVariantList &params, Transaction *outer) {
    const std::lock_guard<std::recursive_mutex> using_(use_);
    const RowVisitor *visit = std::exchange(tRowVisitor, nullptr);
    struct Record {
        Attachment &a;
        const QString &sql;
        const QVariantList &params;
        Transaction *outer;
        ~Record() {
            if (a.recorder_)
                a.recorder_({sql, params, outer ? outer->serial() : 0});
        }
    } record{*this, sql, params, outer};
    if (!att_)
        throw Error(QStringLiteral("Banco de dados não conectado."), Error::Kind::NotConnected);
    std::unique_ptr<Transaction> own;
    // Until the statement is sent, a failure leaves nothing done.
    bool sent = false;
    std::chrono::steady_clock::time_point sentAt;
    Status s;
    Cache::Entry *entry = nullptr;
    bool cached = false;
    IResultSet *rs = nullptr;
    Result result;
    // The texts the database may refuse, named should it refuse them.
    QStringList unstorable;
    try {
        if (!outer) {
            try {
                own = std::make_unique<Transaction>(*this);
            } catch (Error &e) {
                e.setNothingDone(true);
                throw;
            }
        }
        Transaction &tra = outer ? *outer : *own;
        Cache &cache = tOwnStatement ? *ownCache_ : *cache_;
        if (cacheLimit_ > 0) {
            if (Cache::Entry *e = cache.bySql.value(sql)) {
                entry = e;
                cached = true;
            }
        }
        if (!entry) {
            std::unique_ptr<Cache::Entry> fresh(new Cache::Entry);
            fresh->stmt = att_->prepare(&s.w, tra.raw(), 0, sql.toUtf8().constData(), 3,
                                        IStatement::PREPARE_PREFETCH_METADATA);
            fresh->type = fresh->stmt->getType(&s.w);
            fresh->out = fresh->stmt->getOutputMetadata(&s.w);
            IMessageMetadata *outMeta = fresh->out;
            const unsigned cols = outMeta->getCount(&s.w);
            fresh->offsets.resize(cols);
            fresh->nullOffsets.resize(cols);
            fresh->columns.resize(int(cols));
            for (unsigned i = 0; i < cols; ++i) {
                Column &c = fresh->columns[int(i)];
                c.name = QString::fromUtf8(outMeta->getAlias(&s.w, i));
                c.field = QString::fromUtf8(outMeta->getField(&s.w, i));
                c.relation = QString::fromUtf8(outMeta->getRelation(&s.w, i));
                c.sqlType = int(outMeta->getType(&s.w, i) & ~1u);
                c.subType = outMeta->getSubType(&s.w, i);
                c.scale = outMeta->getScale(&s.w, i);
                c.length = outMeta->getLength(&s.w, i);
                if (c.sqlType == SQL_TEXT || c.sqlType == SQL_VARYING) {
                    if (outMeta->getCharSet(&s.w, i) == 1)
                        c.subType = 1;  // OCTETS: raw bytes
                    else
                        c.subType = 0;
                }
                fresh->offsets[i] = outMeta->getOffset(&s.w, i);
                fresh->nullOffsets[i] = outMeta->getNullOffset(&s.w, i);
            }
            fresh->messageLength = cols ? outMeta->getMessageLength(&s.w) : 0;
            if (fresh->type == isc_info_sql_stmt_ddl)
                clearStatementCache();  // definitions change what prepared statements rely on
            entry = fresh.release();
            if (cacheLimit_ > 0 && Reusable(entry->type)) {
                cache.trim(cacheLimit_);
                cache.bySql.insert(sql, entry);
                cached = true;
            }
        }
        entry->used = ++cache.clock;
        // An insert, update or delete writes when it touches a row (one
        // that touches none fires no trigger either); a procedure or a block
        // may write whatever it returns.
        const bool writesRows = entry->type == isc_info_sql_stmt_insert || entry->type == isc_info_sql_stmt_update ||
                                entry->type == isc_info_sql_stmt_delete;
        if (entry->type == isc_info_sql_stmt_exec_procedure || entry->type == isc_info_sql_stmt_put_segment)
            tra.wrote_ = true;
        IStatement *stmt = entry->stmt;
        InputMessage in;
        BuildInput(&s.w, stmt, sql, params, in, att_, tra.raw());
        unstorable = in.unstorable;
        const unsigned cols = unsigned(entry->columns.size());
        result.columns = entry->columns;
        if (visit && visit->columns)
            visit->columns(result.columns);
        std::vector<unsigned char> buf(entry->messageLength);
        auto readRow = [&]() {
            QVector<QVariant> row(static_cast<qsizetype>(cols));
            for (unsigned i = 0; i < cols; ++i) {
                if (*reinterpret_cast<short *>(buf.data() + entry->nullOffsets[i]))
                    continue;
                row[int(i)] = Decode(buf.data(), entry->offsets[i], result.columns[int(i)], att_, tra.raw());
            }
            if (!visit)
                result.rows.append(std::move(row));
            else if (visit->row)
                visit->row(row);
        };
        sent = true;
        sentAt = std::chrono::steady_clock::now();
        if (entry->type == isc_info_sql_stmt_select || entry->type == isc_info_sql_stmt_select_for_upd) {
            rs = stmt->openCursor(&s.w, tra.raw(), in.meta, in.buffer.empty() ? nullptr : in.buffer.data(),
                                  entry->out, 0);
            while (rs->fetchNext(&s.w, buf.data()) == IStatus::RESULT_OK)
                readRow();
            rs->close(&s.w);
            rs = nullptr;
        } else {
            stmt->execute(&s.w, tra.raw(), in.meta, in.buffer.empty() ? nullptr : in.buffer.data(),
                          cols ? entry->out : nullptr, cols ? buf.data() : nullptr);
            if (cols)
                readRow();
            result.affected = qint64(stmt->getAffectedRecords(&s.w));
            if (writesRows && result.affected != 0)
                tra.wrote_ = true;
        }
        if (!cached) {
            Cache::Release(entry);
            entry = nullptr;
        }
        if (own)
            own->commit();
    } catch (const FbException &e) {
        Error error = ErrorOf(e.getStatus());
        const Error::Kind kind = error.kind();
        if (rs) {
            Status cs;
            try {
                rs->close(&cs.w);  // the statement stays usable for the next run
            } catch (const FbException &) {
                rs->release();
            }
        }
        if (entry && !cached)
            Cache::Release(entry);
        if (kind == Error::Kind::ConnectionLost)
            lost_ = true;
        if (kind == Error::Kind::UnstorableText)
            error.setUnstorable(unstorable.join(QStringLiteral("; ")));
        error.setNothingDone(!sent && own);
        // A conflict after a wait of the whole lock timeout (less a margin
        // for the clocks) is a lock still held, not a row changed meanwhile.
        if (kind == Error::Kind::LockConflict && sent && lockTimeout_ > 0 &&
            std::chrono::steady_clock::now() - sentAt >= std::chrono::milliseconds(lockTimeout_ * 1000 - 200))
            error.setWaitedOut(true);
        throw error;
    } catch (...) {
        if (rs) {
            Status cs;
            try {
                rs->close(&cs.w);
            } catch (const FbException &) {
                rs->release();
            }
        }
        if (entry && !cached)
            Cache::Release(entry);
        throw;
    }
    return result;
}

Transaction::Transaction(Attachment &att, bool readOnly) : att_(att), serial_(NextTransactionSerial()) {
    const bool snapshot = std::exchange(tNextSnapshot, false);
    const Versions versions = std::exchange(tNextVersions, Versions::Usual);
    const QStringList reserved = std::exchange(tNextReserved, {});
    const bool noWait = versions == Versions::NoWait;
    if (readOnly || snapshot || noWait)
        Kinds().note(serial_, {readOnly, snapshot, noWait});
    const std::lock_guard<std::recursive_mutex> using_(att.use_);
    if (!att.att_)
        throw Error(QStringLiteral("Banco de dados não conectado."), Error::Kind::NotConnected);
    if (att.lost_)
        throw Error(QStringLiteral("A conexão com o banco de dados foi perdida."), Error::Kind::ConnectionLost);
    Status s;
    IXpbBuilder *tpb = Master()->getUtilInterface()->getXpbBuilder(&s.w, IXpbBuilder::TPB, nullptr, 0);
    try {
        if (snapshot) {
            tpb->insertTag(&s.w, isc_tpb_concurrency);
        } else {
            tpb->insertTag(&s.w, isc_tpb_read_committed);
            tpb->insertTag(&s.w, versions == Versions::Waits ? isc_tpb_no_rec_version : isc_tpb_rec_version);
        }
        if (versions == Versions::NoWait) {
            tpb->insertTag(&s.w, isc_tpb_nowait);
        } else {
            tpb->insertTag(&s.w, isc_tpb_wait);
            tpb->insertInt(&s.w, isc_tpb_lock_timeout, att.lockTimeout_);
        }
        tpb->insertTag(&s.w, readOnly ? isc_tpb_read : isc_tpb_write);
        for (const QString &table : reserved) {
            tpb->insertString(&s.w, isc_tpb_lock_read, table.toUtf8().constData());
            tpb->insertTag(&s.w, isc_tpb_protected);
        }
        tra_ = att.att_->startTransaction(&s.w, tpb->getBufferLength(&s.w), tpb->getBuffer(&s.w));
        tpb->dispose();
        ++att.openTransactions_;
    } catch (const FbException &e) {
        tpb->dispose();
        const Error error = ErrorOf(e.getStatus());
        if (error.kind() == Error::Kind::ConnectionLost)
            att.lost_ = true;
        throw error;
    }
}

Transaction::~Transaction() {
    if (tra_) {
        try {
            rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit() { commit(true); }

void Transaction::commitUnmarked() { commit(false); }

void Transaction::commit(bool marked) {
    const std::lock_guard<std::recursive_mutex> using_(att_.use_);
    if (!tra_)
        return;
    CommitMark mark;
    // A test that makes the answer to this commit lost has it marked on any
    // attachment, so that the look-up is the one a server's commit meets.
    const bool faultAhead = wrote_ && tNextCommitFault != testhook::CommitFault::None;
    if (marked && wrote_ && (att_.marksCommits() || (faultAhead && att_.keepsCommitMarks()))) {
        // Fails like any statement of the transaction: before the commit,
        // so nothing of it is written.
        mark.value = NewCommitMark();
        Unrecorded quiet(att_.recorder_);
        const Result r = att_.execute(
            QStringLiteral("insert into CONFGRAV (MARCA) values (?) returning rdb$db_key"), {mark.value}, this);
        mark.key = r.rows.value(0).value(0).toByteArray();
    }
    if (wrote_ && tBeforeCommit)
        tBeforeCommit();
    const testhook::CommitFault fault =
        wrote_ ? std::exchange(tNextCommitFault, testhook::CommitFault::None) : testhook::CommitFault::None;
    Status s;
    if (fault != testhook::CommitFault::None) {
        ITransaction *t = std::exchange(tra_, nullptr);
        --att_.openTransactions_;
        try {
            if (fault == testhook::CommitFault::AnswerLost)
                t->commit(&s.w);
            else
                t->rollback(&s.w);
        } catch (const FbException &e) {
            t->release();
            Rethrow(e);
        }
        att_.lost_ = true;
        commitAnswerLost(QStringLiteral("Error reading data from the connection (test: answer to the commit lost)."),
                         isc_net_read_err, mark);
        return;
    }
    try {
        tra_->commit(&s.w);
        tra_ = nullptr;
        --att_.openTransactions_;
    } catch (const FbException &e) {
        const Error error = ErrorOf(e.getStatus());
        if (error.kind() != Error::Kind::ConnectionLost)
            throw error;
        att_.lost_ = true;
        rollback();  // lets the handle go; the database keeps or drops the transaction by itself
        if (!wrote_)
            throw error;
        commitAnswerLost(error.message(), error.gdsCode(), mark);
        return;
    }
    if (mark.value && ++att_.marksSincePrune_ >= kPruneEvery)
        att_.pruneCommitMarks();
}

void Transaction::commitAnswerLost(const QString &text, long gds, const CommitMark &mark) {
    const Attachment::CommitOutcome outcome =
        mark.value ? att_.findCommit(mark) : Attachment::CommitOutcome::Unknown;
    switch (outcome) {
    case Attachment::CommitOutcome::Applied:
        qWarning("The connection dropped while a commit was answered; the commit was applied.");
        return;
    case Attachment::CommitOutcome::NotApplied:
        throw Error(text, Error::Kind::ConnectionLost, gds);
    case Attachment::CommitOutcome::Unknown:
        break;
    }
    throw Error(text, Error::Kind::CommitUnknown, gds);
}

void Attachment::lookUpCommitMarks() {
    Unrecorded quiet(recorder_);
    // The network protocol is empty on an embedded attachment.
    const Result r = Read(*this,
                          QStringLiteral("select (select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = ?), "
                                         "rdb$get_context('SYSTEM', 'NETWORK_PROTOCOL') from RDB$DATABASE"),
                          {QString::fromLatin1(kCommitMarkTable)});
    commitMarks_ = r.rows.value(0).value(0).toInt() > 0 ? 1 : 0;
    remote_ = !r.rows.value(0).value(1).isNull();
}

bool Attachment::keepsCommitMarks() {
    if (commitMarks_ < 0)
        lookUpCommitMarks();
    return commitMarks_ == 1;
}

bool Attachment::marksCommits() { return keepsCommitMarks() && remote_; }

void Attachment::pruneCommitMarks() {
    marksSincePrune_ = 0;
    Unrecorded quiet(recorder_);
    try {
        tNextVersions = Versions::NoWait;
        Transaction t(*this);
        execute(QStringLiteral("delete from CONFGRAV where QUANDO < dateadd(-2 day to current_timestamp)"), {}, &t);
        // No mark of this transaction: it only tidies.
        t.wrote_ = false;
        t.commit();
        commitMarks_ = 1;
    } catch (const Error &e) {
        // Another workstation deleting the same marks has them: they go
        // with its commit. A database without the table keeps no marks.
        if (e.kind() == Error::Kind::LockConflict)
            commitMarks_ = 1;
    }
}

Attachment::CommitOutcome Attachment::findCommit(const CommitMark &mark) {
    QElapsedTimer clock;
    clock.start();
    const int bound = CommitCheckWait();
    Unrecorded quiet(recorder_);
    for (;;) {
        const qint64 left = bound - clock.elapsed();
        if (left <= 0)
            return CommitOutcome::Unknown;
        // Whole seconds for the connection and the wait on the mark's row.
        const int seconds = int(std::clamp<qint64>(left / 1000, 1, 10));
        std::unique_ptr<Attachment> own;
        Attachment *on = this;
        try {
            if (openTransactions_ == 0 && !alive()) {
                reconnect(seconds);
            } else if (openTransactions_ > 0) {
                ConnectParams p = params_;
                p.connectTimeout = seconds;
                own = Connect(p);
                on = own.get();
            }
        } catch (const Error &) {
            // Not there yet (refused, unreachable, starting): tried again
            // until the wait is over.
            on = nullptr;
        }
        if (on) {
            try {
                // A row version of a transaction that has not ended is
                // waited for: the database is maybe still applying the commit.
                const int savedTimeout = std::exchange(on->lockTimeout_, seconds);
                tNextVersions = Versions::Waits;
                std::unique_ptr<Transaction> t;
                try {
                    t = std::make_unique<Transaction>(*on);
                } catch (...) {
                    on->lockTimeout_ = savedTimeout;
                    throw;
                }
                on->lockTimeout_ = savedTimeout;
                // Read where it was written: only this mark's row is waited
                // for, never another workstation's commit under way. A row
                // of a commit that was not applied is gone, and its place
                // may hold another mark by then.
                const Result r = on->execute(QStringLiteral("select 1 from CONFGRAV where rdb$db_key = ? and MARCA = ?"),
                                             {mark.key, mark.value}, t.get());
                t->rollback();
                return r.rows.isEmpty() ? CommitOutcome::NotApplied : CommitOutcome::Applied;
            } catch (const Error &e) {
                if (e.kind() != Error::Kind::ConnectionLost && e.kind() != Error::Kind::LockConflict &&
                    e.kind() != Error::Kind::NotConnected)
                    return CommitOutcome::Unknown;
            }
        }
        const qint64 rest = bound - clock.elapsed();
        if (rest <= 0)
            return CommitOutcome::Unknown;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(250, rest)));
    }
}

void Transaction::rollback() {
    const std::lock_guard<std::recursive_mutex> using_(att_.use_);
    if (!tra_)
        return;
    Status s;
    ITransaction *t = tra_;
    tra_ = nullptr;
    --att_.openTransactions_;
    try {
        t->rollback(&s.w);
    } catch (const FbException &) {
        t->release();  // connection gone: the server rolls back by itself
    }
}

Result Read(Attachment &att, const QString &sql, const QVariantList &params, Transaction *tra) {
    if (tra)
        return att.execute(sql, params, tra);
    std::unique_ptr<Transaction> own;
    try {
        own = std::make_unique<Transaction>(att, true);
    } catch (Error &e) {
        e.setNothingDone(true);
        throw;
    }
    Result r = att.execute(sql, params, own.get());
    own->commit();
    return r;
}

SnapshotTransaction::SnapshotTransaction(Attachment &att, bool readOnly)
    : Transaction((MarkNextSnapshot(), att), readOnly) {}

NoWaitTransaction::NoWaitTransaction(Attachment &att, const QStringList &reserved)
    : Transaction((MarkNextNoWait(reserved), att)) {}

TransactionKind KindOf(quint64 serial) { return Kinds().of(serial); }

} // namespace fb
