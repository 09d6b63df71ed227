// Composing a 40-line receipt and routing it to "Informa porta" (a port that
// is a file in a temporary folder), against the bare cost of the device: the
// same bytes opened, written and closed with nothing else.
#include "shell/TicketBuffer.h"

#include "FigureReporter.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct Setup {
    QTemporaryDir root{QDir::tempPath() + "/bench_printing-XXXXXX"};
    QString port;
    Setup() {
        qputenv("QUORVEL_HOME", root.path().toLocal8Bit());
        QDir().mkpath(root.filePath("rizav"));
        port = root.filePath("porta-recibo.txt");
        QFile portas(root.filePath("rizav/portas.INI"));
        portas.open(QIODevice::WriteOnly);
        portas.write(("LPT1\r\n" + port + "\r\n").toLocal8Bit());
        QFile setup(root.filePath("rizav/setup.INI"));
        setup.open(QIODevice::WriteOnly);
        setup.write("Tx Opcional\r\n10\r\n5,00\r\nS\r\nS\r\nS\r\nS\r\nS\r\n1\r\n7\r\nObrigado\r\nVolte Sempre\r\n"
                    "\r\n\r\n\r\nInforma porta\r\n");
    }
};

// Made once on first call, so both benchmarks share one folder and one port file.
Setup &Env() {
    static Setup s;
    return s;
}

// Clears first so the buffer can be reused each iteration; 2 header lines, 30 items, a blank, the
// total and 6 dots make the 40 lines.
void Compose(TicketBuffer &b) {
    b.clear();
    b.add(QStringLiteral("        FECHAMENTO DA CONTA"));
    b.add(QStringLiteral("******* Documento nao fiscal ********"));
    for (int i = 0; i < 30; ++i)
        b.add(QStringLiteral("Pão de queijo %1             2   6,50   13,00").arg(i, 2));
    b.add(QString());
    b.add(QStringLiteral("Total                          390,00"));
    for (int i = 0; i < 6; ++i)
        b.add(QStringLiteral("."));
}

// Times composing and routing together; the options are rebuilt inside the loop, so reading the
// setup lines is part of every iteration.
void BM_ComposeAndRouteToPort(benchmark::State &state) {
    Setup &env = Env();
    TicketBuffer buffer;
    for (auto _ : state) {
        Compose(buffer);
        RouteOptions options;
        options.portasLine = 1;
        options.pitch = PitchBytes(SetupLine(8));
        QString error;
        const bool ok = RouteTicket(buffer, SetupLine(15), options, &error);
        if (!ok)
            state.SkipWithError(error.toStdString().c_str());
        benchmark::DoNotOptimize(ok);
    }
    state.counters["lines"] = double(buffer.lines().size());
    (void)env;
}
BENCHMARK(BM_ComposeAndRouteToPort)->Unit(benchmark::kMicrosecond);

// The buffer is composed once outside the loop; only opening, writing and closing the port file
// are timed.
void BM_BareDeviceWrite(benchmark::State &state) {
    Setup &env = Env();
    TicketBuffer buffer;
    Compose(buffer);
    QByteArray bytes;
    for (const QString &l : buffer.lines())
        bytes += l.toLatin1() + "\r\n";
    const QByteArray path = env.port.toLocal8Bit();
    for (auto _ : state) {
        // O_TRUNC makes every iteration overwrite the file from empty rather than append, so its
        // size stays that of one receipt.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        benchmark::DoNotOptimize(::write(fd, bytes.constData(), size_t(bytes.size())));
        ::close(fd);
    }
}
BENCHMARK(BM_BareDeviceWrite)->Unit(benchmark::kMicrosecond);

// Prints the ticket's figure beside the device's after the usual table.
class PrintingReporter : public FigureReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        // Both benchmarks report in microseconds, hence the division by 1000 to print
        // milliseconds; nothing is printed unless both figures are non-negative.
        const double routed = Figure("BM_ComposeAndRouteToPort"), bare = Figure("BM_BareDeviceWrite");
        if (routed >= 0 && bare >= 0)
            std::printf("40-line ticket composed and routed to a port: %.3f ms; the same bytes written alone "
                        "%.3f ms (measured apart: times only)\n",
                        routed / 1000, bare / 1000);
    }
};

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    PrintingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
