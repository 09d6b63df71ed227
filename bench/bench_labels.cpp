// Barcode price labels: 2,000 labels read, made into sheet rows with their
// barcode pictures and laid out in pages, against their products read bare
// (the statements the label window runs), in turns (PairedBench.h). Two sheets: 2,000 products one
// label each, and 500 products four labels each ("04 de cada"); the codes
// are half EAN-13, half short codes (Code 39).
#include "reports/LabelSheet.h"
#include "reports/UnitEtiqueta.h"
#include "shell/UnitLogon.h"

#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "PairedBench.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kProducts = 2000;

// A valid EAN-13 of twelve digits and its check digit.
QString Ean13(qint64 twelve) {
    const QString d = QStringLiteral("%1").arg(twelve, 12, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (d.at(i).unicode() - '0') * (i % 2 ? 3 : 1);
    return d + QString::number((10 - sum % 10) % 10);
}

struct Fixture : SeededBenchDatabase {
    Fixture() {
        Upgrade();
        fb::Attachment &att = logon->Connection();
        fb::Transaction tra(att);
        for (int i = 1; i <= kProducts; ++i) {
            // Codes sort in insertion order: "1..." short codes, then "7..." EANs.
            const QString code = i % 2 ? QStringLiteral("1%1").arg(i, 5, 10, QLatin1Char('0'))
                                       : Ean13(789100000000LL + i);
            att.execute(QStringLiteral("insert into produtos (id, codigo, nome, valor) values (?, ?, ?, ?)"),
                        {i, code, QStringLiteral("PRODUTO DE TESTE NUMERO %1").arg(i), 3.5 + i % 50}, &tra);
        }
        tra.commit();
        const fb::Result r = fb::Read(att, QStringLiteral("select codigo from produtos order by codigo"));
        first = r.rows.first().value(0).toString();
        last = r.rows.last().value(0).toString();
        // 500 products around the middle: half short codes, half EANs.
        midFrom = r.rows[kProducts / 2 - 250].value(0).toString();
        midTo = r.rows[kProducts / 2 + 249].value(0).toString();
    }
    QString first, last, midFrom, midTo;
};

Fixture &F() { return SharedBenchFixture<Fixture>(); }

// The label window's work from the read to the laid-out pages.
std::size_t LaySheet(fb::Attachment &att, const QString &from, const QString &to, int copiesItem) {
    const std::vector<reports::LabelProduct> products = reports::LabelProducts(att, from, to, true);
    const std::vector<reports::PrintedLabelRow> rows =
        reports::PrintRows(reports::LabelRows(products, copiesItem, 4), QStringLiteral("RESTAURANTE BOM PRATO"));
    const report::Form<reports::PrintedLabelRow> form = reports::LabelSheetForm(reports::LabelGeometry(), true);
    const report::Layout layout = form.layout(rows);
    benchmark::DoNotOptimize(layout);
    return rows.size();
}

// A sheet against the statements of its products' read, replayed bare, in
// turns.
void Sheet(benchmark::State &state, const QString &from, const QString &to, int copiesItem) {
    Fixture &f = F();
    fb::Attachment &att = f.logon->Connection();
    std::size_t rows = LaySheet(att, from, to, copiesItem);  // fonts and libraries loaded once, untimed
    const auto statements = RecordStatements(att, [&] { reports::LabelProducts(att, from, to, true); });
    RunPairedBare(state, att, statements, [&] { rows = LaySheet(att, from, to, copiesItem); });
    state.counters["labels"] = double(rows * 4);
}

void BM_LabelsEach(benchmark::State &state) { Sheet(state, F().first, F().last, 0); }
void BM_LabelsFourOfEach(benchmark::State &state) { Sheet(state, F().midFrom, F().midTo, 1); }

// The parts of the sheet apart: the products read, the printed rows (the
// barcodes chosen) and the page layout of rows already made.
void BM_LabelsEachReadOnly(benchmark::State &state) {
    Fixture &f = F();
    for (auto _ : state)
        benchmark::DoNotOptimize(reports::LabelProducts(f.logon->Connection(), f.first, f.last, true));
}

void BM_LabelsEachRowsOnly(benchmark::State &state) {
    Fixture &f = F();
    const std::vector<reports::LabelProduct> products =
        reports::LabelProducts(f.logon->Connection(), f.first, f.last, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            reports::PrintRows(reports::LabelRows(products, 0, 4), QStringLiteral("RESTAURANTE BOM PRATO")));
}

void BM_LabelsEachLayoutOnly(benchmark::State &state) {
    Fixture &f = F();
    const std::vector<reports::PrintedLabelRow> rows =
        reports::PrintRows(reports::LabelRows(reports::LabelProducts(f.logon->Connection(), f.first, f.last, true), 0, 4),
                           QStringLiteral("RESTAURANTE BOM PRATO"));
    const report::Form<reports::PrintedLabelRow> form = reports::LabelSheetForm(reports::LabelGeometry(), true);
    for (auto _ : state)
        benchmark::DoNotOptimize(form.layout(rows));
}

// From the rows read to the first page on the screen: the sheet laid out
// and its first page painted at the preview's resolution (about 100 dpi).
void BM_LabelsEachFirstPage(benchmark::State &state) {
    Fixture &f = F();
    fb::Attachment &att = f.logon->Connection();
    const std::vector<reports::LabelProduct> products = reports::LabelProducts(att, f.first, f.last, true);
    const report::Form<reports::PrintedLabelRow> form = reports::LabelSheetForm(reports::LabelGeometry(), true);
    for (auto _ : state) {
        const report::Layout layout = form.layout(
            reports::PrintRows(reports::LabelRows(products, 0, 4), QStringLiteral("RESTAURANTE BOM PRATO")));
        benchmark::DoNotOptimize(report::RenderPage(layout, 0, 4));
    }
}

class Reporter : public PairedReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        Paired("2,000 barcode labels of 2,000 products laid out", "BM_LabelsEach");
        Paired("2,000 barcode labels of 500 products (04 de cada) laid out", "BM_LabelsFourOfEach");
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<Reporter>(
        argc, argv,
        [] {
            BENCHMARK(BM_LabelsEach)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 4);
            BENCHMARK(BM_LabelsFourOfEach)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 4);
            BENCHMARK(BM_LabelsEachReadOnly)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_LabelsEachRowsOnly)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_LabelsEachLayoutOnly)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_LabelsEachFirstPage)->Unit(benchmark::kMillisecond);
        },
        [] { DropBenchFixture<Fixture>(); });
}
