#include "platform/Printing.h"

#include "platform/AnsiText.h"
#include "platform/WaitBounds.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

#include <cups/cups.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <dlfcn.h>
#include <sys/socket.h>

namespace printing {
namespace {

const QString kJobName = QStringLiteral("Garfio 26 plus");

// A connection gives up on a server that does not take it within kConnectMs
// and asks libcups to give up after kAnswerSeconds of silence; the hard bound
// on a whole exchange is Bounded() below.
constexpr int kConnectMs = 3000;
constexpr double kAnswerSeconds = 5.0;

// libcups is loaded on first use: a machine without it still starts, and
// simply has no printers.
struct Cups {
    decltype(&httpConnect2) connect = nullptr;
    decltype(&httpSetTimeout) setTimeout = nullptr;
    decltype(&httpClose) close = nullptr;
    decltype(&cupsServer) server = nullptr;
    decltype(&ippPort) port = nullptr;
    decltype(&cupsEncryption) encryption = nullptr;
    decltype(&cupsGetDests2) getDests = nullptr;
    decltype(&cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&cupsFreeDests) freeDests = nullptr;
    decltype(&cupsGetOption) getOption = nullptr;
    decltype(&cupsCreateJob) createJob = nullptr;
    decltype(&cupsStartDocument) startDocument = nullptr;
    decltype(&cupsWriteRequestData) writeRequestData = nullptr;
    decltype(&cupsFinishDocument) finishDocument = nullptr;
    decltype(&cupsCancelJob2) cancelJob = nullptr;
    decltype(&cupsLastError) lastError = nullptr;
    decltype(&cupsLastErrorString) lastErrorString = nullptr;
    bool loaded = false;

    static const Cups &Get() {
        static const Cups cups = Load();
        return cups;
    }

private:
    template <typename F>
    static bool Bind(void *lib, F &f, const char *name) {
        f = reinterpret_cast<F>(dlsym(lib, name));
        return f != nullptr;
    }
    static Cups Load() {
        Cups c;
        void *lib = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return c;
        c.loaded = Bind(lib, c.connect, "httpConnect2") && Bind(lib, c.setTimeout, "httpSetTimeout") &&
                   Bind(lib, c.close, "httpClose") && Bind(lib, c.server, "cupsServer") &&
                   Bind(lib, c.port, "ippPort") && Bind(lib, c.encryption, "cupsEncryption") &&
                   Bind(lib, c.getDests, "cupsGetDests2") && Bind(lib, c.getNamedDest, "cupsGetNamedDest") &&
                   Bind(lib, c.freeDests, "cupsFreeDests") && Bind(lib, c.getOption, "cupsGetOption") &&
                   Bind(lib, c.createJob, "cupsCreateJob") && Bind(lib, c.startDocument, "cupsStartDocument") &&
                   Bind(lib, c.writeRequestData, "cupsWriteRequestData") &&
                   Bind(lib, c.finishDocument, "cupsFinishDocument") && Bind(lib, c.cancelJob, "cupsCancelJob2") && Bind(lib, c.lastError, "cupsLastError") &&
                   Bind(lib, c.lastErrorString, "cupsLastErrorString");
        return c;
    }
};

QString NoServer(const QString &queue) {
    return QStringLiteral("Não foi possível imprimir em \"%1\": o sistema de impressão (CUPS) não respondeu. "
                          "Verifique se o serviço de impressão está em execução.")
        .arg(queue);
}

// One bounded connection to the print system, closed when it goes out of
// scope.
class Connection {
public:
    Connection() : cups_(Cups::Get()) {
        if (!cups_.loaded)
            return;
        http_ = cups_.connect(cups_.server(), cups_.port(), nullptr, AF_UNSPEC, cups_.encryption(), 1, kConnectMs,
                              nullptr);
        if (http_)
            cups_.setTimeout(http_, kAnswerSeconds, nullptr, nullptr);
    }
    ~Connection() {
        if (http_)
            cups_.close(http_);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    const Cups &cups() const { return cups_; }
    http_t *http() const { return http_; }
    explicit operator bool() const { return http_ != nullptr; }

    // A Portuguese message for the last failed request on `queue`.
    QString failure(const QString &queue) const {
        switch (cups_.lastError()) {
        case IPP_STATUS_ERROR_NOT_FOUND:
            return QStringLiteral("A impressora \"%1\" não existe mais no sistema de impressão deste computador.")
                .arg(queue);
        case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
            return QStringLiteral("A impressora \"%1\" não está aceitando impressões. Verifique a fila de "
                                  "impressão.")
                .arg(queue);
        case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        case IPP_STATUS_ERROR_INTERNAL:
            return NoServer(queue);
        default: {
            const char *text = cups_.lastErrorString();
            return QStringLiteral("Não foi possível imprimir em \"%1\": %2.")
                .arg(queue, text && *text ? QString::fromUtf8(text) : QStringLiteral("erro desconhecido"));
        }
        }
    }

    // Why the queue cannot take a job now: it does not exist, it is stopped
    // (its jobs would wait there and come out hours later) or it refuses
    // jobs. Empty when it can print. `raw` tells whether it is a raw queue.
    QString problem(const QString &queue, bool *raw = nullptr) const {
        if (!http_)
            return NoServer(queue);
        const QByteArray name = queue.toUtf8();
        cups_dest_t *dest = cups_.getNamedDest(http_, name.constData(), nullptr);
        if (!dest) {
            const ipp_status_t status = cups_.lastError();
            return status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL
                       ? NoServer(queue)
                       : QStringLiteral("A impressora \"%1\" não existe mais no sistema de impressão deste "
                                        "computador.")
                             .arg(queue);
        }
        auto option = [&](const char *key) {
            const char *v = cups_.getOption(key, dest->num_options, dest->options);
            return QString::fromUtf8(v ? v : "");
        };
        if (raw) {
            static const QRegularExpression word(QStringLiteral("\\braw\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
            *raw = word.match(option("printer-make-and-model")).hasMatch();
        }
        QString why;
        if (option("printer-state") == QLatin1String("5"))
            why = QStringLiteral("A impressora \"%1\" está parada no sistema de impressão. Verifique se está "
                                 "ligada e com papel e retome a fila de impressão.")
                      .arg(queue);
        else if (option("printer-is-accepting-jobs").compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            why = QStringLiteral("A impressora \"%1\" não está aceitando impressões. Verifique a fila de "
                                 "impressão.")
                      .arg(queue);
        cups_.freeDests(1, dest);
        return why;
    }

private:
    const Cups &cups_;
    http_t *http_ = nullptr;
};

// Control characters that survive the removal of whole sequences: none of
// them has a glyph.
bool IsControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// The byte a character of a decoded windows-1252 line stands for.
int ByteOf(QChar c) {
    const QByteArray b = ansi::Encode(QString(c));
    return b.isEmpty() ? 0 : static_cast<unsigned char>(b[0]);
}

// Printer commands removed from a line before it is drawn on a page: ESC and
// GS commands (ESC/POS, ESC/P, the PCL pitch ESC "(s10h") with their parameter
// bytes, DLE and FS commands, and the single control bytes such as the pitch
// bytes 0x0F, 0x0E and 0x12. The parameter counts are those of the common
// receipt and matrix printers; a command not listed loses its command byte.
QString StripCommands(const QString &line) {
    QString out;
    out.reserve(line.size());
    const qsizetype n = line.size();
    auto at = [&](qsizetype k) { return k < n ? ByteOf(line[k]) : -1; };
    auto word = [&](qsizetype k) { return qMax(0, at(k)) + 256 * qMax(0, at(k + 1)); };
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = line[i].unicode();
        if (c == 0x1B) {  // ESC
            const int cmd = at(i + 1);
            qsizetype len = 2;
            if (cmd < 0) {
                len = 1;
            } else if (cmd >= 0x21 && cmd <= 0x2F && cmd != '!' && cmd != '%' && cmd != '-' && cmd != '*' &&
                       cmd != '$' && cmd != '+' && at(i + 2) >= 0x60 && at(i + 2) <= 0x7E) {
                // PCL: ESC, a group, then values each closed by a letter.
                len = 3;
                while (i + len < n) {
                    while (i + len < n && QStringLiteral("0123456789+-.").contains(line[i + len]))
                        ++len;
                    const int term = at(i + len);
                    if (term < 0x40 || term > 0x7E)
                        break;
                    ++len;
                    if (term <= 0x5E)  // an upper-case letter ends the command
                        break;
                    const int next = at(i + len);
                    if (!(next >= '0' && next <= '9') && next != '+' && next != '-' && next != '.')
                        break;
                }
            } else {
                switch (cmd) {
                case ' ': case '!': case '%': case '-': case '3': case 'E': case 'G': case 'J': case 'M':
                case 'R': case 'T': case 'V': case 'a': case 'd': case 'e': case 'r': case 't': case 'v':
                case '{': case 'w': case 'W': case 'x': case 'k': case 'l': case 'Q': case 'U': case 'S':
                case 'N': case 'A': case '+': case 'j':
                    len = 3;
                    break;
                case 'C':
                    len = at(i + 2) == 0 ? 4 : 3;
                    break;
                case '$': case '\\': case 'c': case 'f': case 'B':
                    len = 4;
                    break;
                case 'p':
                    len = 5;
                    break;
                case '*': {
                    const int m = qMax(0, at(i + 2));
                    len = 5 + qsizetype(word(i + 3)) * (m >= 32 ? 3 : 1);
                    break;
                }
                case 'K': case 'L': case 'Y': case 'Z':
                    len = 4 + word(i + 2);
                    break;
                case 'D':  // tab stops up to a NUL
                    len = 2;
                    while (i + len < n && at(i + len) != 0)
                        ++len;
                    ++len;
                    break;
                default:
                    len = 2;
                }
            }
            i += len;
            continue;
        }
        if (c == 0x1D) {  // GS
            const int cmd = at(i + 1);
            qsizetype len = 3;
            switch (cmd) {
            case -1:
                len = 1;
                break;
            case ':':
                len = 2;
                break;
            case 'V': {
                const int m = at(i + 2);
                len = (m == 65 || m == 66 || m == 97 || m == 98 || m == 103 || m == 104) ? 4 : 3;
                break;
            }
            case 'L': case 'W': case 'P': case '$': case '\\': case 0xF8: case 0xF9:
                len = 4;
                break;
            case '^':
                len = 5;
                break;
            case '(':
                len = 5 + word(i + 3);
                break;
            case '*':
                len = 4 + qsizetype(qMax(0, at(i + 2))) * qMax(0, at(i + 3)) * 8;
                break;
            case 'v':
                len = 8 + qsizetype(word(i + 4)) * word(i + 6);
                break;
            case 'k': {
                const int m = at(i + 2);
                if (m >= 0 && m <= 6) {
                    len = 3;
                    while (i + len < n && at(i + len) != 0)
                        ++len;
                    ++len;
                } else {
                    len = 4 + qMax(0, at(i + 3));
                }
                break;
            }
            default:
                len = 3;
            }
            i += len;
            continue;
        }
        if (c == 0x10) {  // DLE: real-time commands
            const int cmd = at(i + 1);
            i += cmd == 0x04 || cmd == 0x05 ? 3 : cmd == 0x14 ? 5 : 1;
            continue;
        }
        if (c == 0x1C) {  // FS
            const int cmd = at(i + 1);
            i += cmd == 'p' ? 4 : (cmd == '!' || cmd == '-') ? 3 : cmd < 0 ? 1 : 2;
            continue;
        }
        if (!IsControl(c))
            out.append(line[i]);
        ++i;
    }
    return out;
}

// Runs one exchange with the print system on a thread of its own, on a
// connection of its own, and waits for it at most kAnswerMs, and no longer
// than what is left of the ticket's send under way (bounds::WholeSend).
// libcups retries a silent server for minutes whatever timeout its
// connection is given, so the bound is kept here: past it the exchange is
// abandoned (it learns so through `abandoned` and cancels a job it may still
// create) and the caller gets no answer.
constexpr int kAnswerMs = bounds::kTicketSendMs;

template <typename T>
std::optional<T> Bounded(std::function<T(Connection &, const std::atomic<bool> &abandoned)> work) {
    struct State {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<T> result;
        std::atomic<bool> abandoned{false};
    };
    const int waitMs = bounds::SendStepMs(kAnswerMs);
    if (waitMs <= 0)
        return std::nullopt;  // the ticket's send is over: no exchange is begun
    auto state = std::make_shared<State>();
    std::thread([state, work = std::move(work)] {
        Connection c;
        T r = work(c, state->abandoned);
        std::lock_guard<std::mutex> lock(state->mutex);
        state->result = std::move(r);
        state->done.notify_all();
    }).detach();
    const auto bound = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    std::unique_lock<std::mutex> lock(state->mutex);
    for (;;) {
        const auto tick = std::min(bound, std::chrono::steady_clock::now() + std::chrono::milliseconds(bounds::kSendTickMs));
        if (state->done.wait_until(lock, tick, [&] { return state->result.has_value(); }))
            return state->result;
        if (std::chrono::steady_clock::now() >= bound) {
            state->abandoned = true;
            return std::nullopt;
        }
        lock.unlock();
        bounds::SendWaiting();
        lock.lock();
    }
}

const QString kSilent = QStringLiteral(
    "O sistema de impressão (CUPS) não respondeu. Verifique se o serviço de impressão está em execução.");

class SystemPrinters final : public PrinterBackend {
public:
    QStringList printers() override {
        struct Listing {
            QStringList names;
            bool answered = false;
        };
        const std::optional<Listing> listing = Bounded<Listing>([](Connection &c, const std::atomic<bool> &) {
            Listing l;
            if (!c)
                return l;
            cups_dest_t *dests = nullptr;
            const int count = c.cups().getDests(c.http(), &dests);
            for (int k = 0; k < count; ++k)
                if (!dests[k].instance && !l.names.contains(QString::fromUtf8(dests[k].name)))
                    l.names.append(QString::fromUtf8(dests[k].name));
            c.cups().freeDests(count, dests);
            const ipp_status_t status = c.cups().lastError();
            l.answered = count > 0 || (status != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE &&
                                       status != IPP_STATUS_ERROR_INTERNAL);
            return l;
        });
        unavailable_ = listing && listing->answered ? QString() : kSilent;
        return listing ? listing->names : QStringList();
    }

    QString defaultPrinter() override {
        const std::optional<QString> name = Bounded<QString>([](Connection &c, const std::atomic<bool> &) {
            if (!c)
                return QString();
            cups_dest_t *dest = c.cups().getNamedDest(c.http(), nullptr, nullptr);
            if (!dest)
                return QString();
            const QString n = QString::fromUtf8(dest->name);
            c.cups().freeDests(1, dest);
            return n;
        });
        if (!name)
            unavailable_ = kSilent;
        return name.value_or(QString());
    }

    QString unavailable() override { return unavailable_; }

    bool isRaw(const QString &queue) override {
        return Bounded<bool>([queue](Connection &c, const std::atomic<bool> &) {
                   bool raw = false;
                   if (c)
                       c.problem(queue, &raw);
                   return raw;
               })
            .value_or(false);
    }

    bool sendRaw(const QString &queue, const QByteArray &bytes, QString *error) override {
        auto fail = [&](const QString &text) {
            if (error)
                *error = text;
            return false;
        };
        if (!Cups::Get().loaded)
            return fail(QStringLiteral("O sistema de impressão (CUPS) não está instalado neste computador para "
                                       "imprimir em \"%1\".")
                            .arg(queue));
        const std::optional<QString> why =
            Bounded<QString>([queue, bytes](Connection &c, const std::atomic<bool> &abandoned) -> QString {
                if (const QString problem = c.problem(queue); !problem.isEmpty())
                    return problem;
                const Cups &cups = c.cups();
                const QByteArray name = queue.toUtf8();
                const QByteArray title = kJobName.toUtf8();
                if (abandoned)
                    return NoServer(queue);
                const int job = cups.createJob(c.http(), name.constData(), title.constData(), 0, nullptr);
                if (job <= 0)
                    return c.failure(queue);
                if (abandoned) {
                    // Too late: the caller was told the ticket did not print.
                    cups.cancelJob(c.http(), name.constData(), job, 0);
                    return NoServer(queue);
                }
                if (cups.startDocument(c.http(), name.constData(), job, title.constData(), CUPS_FORMAT_RAW, 1) !=
                        HTTP_STATUS_CONTINUE ||
                    cups.writeRequestData(c.http(), bytes.constData(), size_t(bytes.size())) !=
                        HTTP_STATUS_CONTINUE) {
                    const QString failure = c.failure(queue);
                    cups.finishDocument(c.http(), name.constData());
                    return failure;
                }
                if (cups.finishDocument(c.http(), name.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE)
                    return c.failure(queue);
                return QString();
            });
        if (!why)
            return fail(NoServer(queue));
        return why->isEmpty() ? true : fail(*why);
    }

    bool printText(const QString &queue, const QStringList &lines, int pointSize, QString *error) override {
        auto fail = [&](const QString &text) {
            if (error)
                *error = text;
            return false;
        };
        // Qt's own print path waits on the print system without a bound: it
        // is only taken once the queue has answered and can print.
        const std::optional<QString> problem = Bounded<QString>(
            [queue](Connection &c, const std::atomic<bool> &) { return c.problem(queue); });
        if (!problem)
            return fail(NoServer(queue));
        if (!problem->isEmpty())
            return fail(Cups::Get().loaded ? *problem
                                           : QStringLiteral("A impressora \"%1\" não está instalada neste "
                                                            "computador.")
                                                 .arg(queue));
        const QPrinterInfo info = QPrinterInfo::printerInfo(queue);
        if (info.isNull())
            return fail(QStringLiteral("A impressora \"%1\" não está instalada neste computador.").arg(queue));
        QPrinter printer(info, QPrinter::HighResolution);
        printer.setDocName(kJobName);
        QPainter painter;
        if (!painter.begin(&printer))
            return fail(QStringLiteral("Não foi possível iniciar a impressão em \"%1\".").arg(queue));
        QFont font(TicketFontFamily());
        font.setStyleHint(QFont::Monospace);
        font.setPointSize(pointSize > 0 ? pointSize : 7);
        painter.setFont(font);
        const QFontMetrics metrics(font, &printer);
        const int lineHeight = metrics.lineSpacing();
        const int pageHeight = printer.pageLayout().paintRectPixels(printer.resolution()).height();
        int y = 0;
        for (const QString &line : lines) {
            if (y > 0 && y + lineHeight > pageHeight) {
                if (!printer.newPage()) {
                    painter.end();
                    return fail(QStringLiteral("A impressão em \"%1\" foi interrompida.").arg(queue));
                }
                y = 0;
            }
            painter.drawText(0, y + metrics.ascent(), StripCommands(line));
            y += lineHeight;
        }
        if (!painter.end() || printer.printerState() == QPrinter::Error)
            return fail(QStringLiteral("A impressão em \"%1\" falhou.").arg(queue));
        return true;
    }

private:
    QString unavailable_;
};

PrinterBackend *gOverride = nullptr;

} // namespace

QString TicketFontFamily() { return QStringLiteral("DejaVu Sans Mono"); }

PrinterBackend &Backend() {
    static SystemPrinters system;
    return gOverride ? *gOverride : system;
}

void SetPrinterBackend(PrinterBackend *backend) { gOverride = backend; }

QString ResolvePrinter(const QString &name) {
    PrinterBackend &b = Backend();
    const QString wanted = name.trimmed();
    const QStringList all = b.printers();
    if (all.isEmpty() && !b.unavailable().isEmpty())
        return {};  // the print system did not answer: asking for its default would wait again
    for (const QString &p : all)
        if (p.compare(wanted, Qt::CaseInsensitive) == 0)
            return p;
    // A CUPS queue name holds no blanks; the tools that create queues put "_"
    // in their place, so a name written with blanks (as it was on the old
    // workstation) finds the queue spelled with underscores.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    if (wanted.contains(blanks)) {
        const QString underscored = QString(wanted).replace(blanks, QStringLiteral("_"));
        for (const QString &p : all)
            if (p.compare(underscored, Qt::CaseInsensitive) == 0)
                return p;
    }
    return b.defaultPrinter();
}

QByteArray LinesToBytes(const QStringList &lines) {
    QByteArray out;
    qsizetype size = 0;
    for (const QString &l : lines)
        size += l.size() + 2;
    out.reserve(size);
    for (const QString &l : lines) {
        out += ansi::Encode(l);
        out += "\r\n";
    }
    return out;
}

QStringList PageLines(const QStringList &lines) {
    // Commands and control bytes all begin with a control character: a line
    // without one is drawn as it is, and stays shared with the list given.
    const auto plain = [](const QString &line) {
        return std::none_of(line.cbegin(), line.cend(), [](QChar c) { return IsControl(c.unicode()); });
    };
    qsizetype first = 0;
    while (first < lines.size() && plain(lines.at(first)))
        ++first;
    if (first == lines.size())
        return lines;
    QStringList out;
    out.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (i < first || plain(line)) {
            out.append(line);
            continue;
        }
        const QString text = StripCommands(line);
        if (text.isEmpty() && !line.isEmpty())
            continue;  // a line that held nothing but printer commands
        out.append(text);
    }
    return out;
}

bool PrintLines(const QString &queue, const QStringList &lines, int pointSize, QString *error) {
    PrinterBackend &b = Backend();
    if (b.isRaw(queue))
        return b.sendRaw(queue, LinesToBytes(lines), error);
    const QStringList page = PageLines(lines);
    if (page.isEmpty())
        return true;  // a drawer pulse alone: a page printer has no drawer and needs no blank page
    return b.printText(queue, page, pointSize, error);
}

} // namespace printing
