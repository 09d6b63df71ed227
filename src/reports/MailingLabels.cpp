/*
 * Stores the address-label sheet's height and top margin in etiqueta3.INI and builds the labels
 * and the sheet from them. The window reads and writes the two raw texts, while
 * MailLabelGeometryOf turns them into numbers within range, falling back to the defaults.
 * MailLabels reads customers through a filter into name-ordered labels, and MailLabelSheet binds
 * those fields by name to an A4 report with one band per label.
 */
#include "reports/MailingLabels.h"

#include "platform/LineFile.h"
#include "reportkit/ReportText.h"
#include "shell/SettingsFiles.h"

namespace reports {

namespace {

QString PathOr(const QString &path) { return path.isEmpty() ? etiqueta3ini::Path() : path; }

// A text that does not parse, or lies outside low..high, gets the fallback.
int IntIn(const QString &text, int low, int high, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok && v >= low && v <= high ? v : fallback;
}

constexpr double kMmPerPixel = 25.4 / 96.0;
double Mm(double px) { return px * kMmPerPixel; }

} // namespace

MailLabelTexts DefaultMailLabelTexts() {
    return {QString::number(kMailLabelHeight), QString::number(kMailTopMarginMm)};
}

// The lines are returned unvalidated; range checks happen only in MailLabelGeometryOf.
MailLabelTexts ReadMailLabelTexts(const QString &path) {
    const QString file = PathOr(path);
    if (!settings::Exists(file))
        return DefaultMailLabelTexts();
    return {settings::Line(file, etiqueta3ini::LabelHeight), settings::Line(file, etiqueta3ini::TopMargin)};
}

// Only the two lines are written, replacing the file's contents.
bool SaveMailLabelTexts(const MailLabelTexts &texts, const QString &path, QString *error) {
    return settings::WriteLines(PathOr(path), {texts.height.trimmed(), texts.topMargin.trimmed()}, error);
}

// For example, a height of "0" or "abc" gives 95, and a margin of "12" gives 12 while "150" gives
// 7.
MailLabelGeometry MailLabelGeometryOf(const MailLabelTexts &texts) {
    MailLabelGeometry g;
    g.labelHeight = IntIn(texts.height, 1, 1000, kMailLabelHeight);
    g.topMarginMm = IntIn(texts.topMargin, 0, 100, kMailTopMarginMm);
    return g;
}

QStringList MailFilterItems() {
    return {QStringLiteral("00 - Todos os Clientes"), QStringLiteral("01 - Filtrar por aniversario"),
            QStringLiteral("02 - Filtrar por cliente (Cod)")};
}

// Only the first two characters are read, so any text other than "01" or "02" means every
// customer.
MailFilter MailFilterOf(const QString &comboText) {
    const QString key = comboText.left(2);
    if (key == QLatin1String("01"))
        return MailFilter::Birthday;
    if (key == QLatin1String("02"))
        return MailFilter::Customer;
    return MailFilter::All;
}

// The month or code is passed as a bound parameter, never spliced into the SQL; with All, `value`
// is ignored.
std::vector<MailLabel> MailLabels(fb::Attachment &att, MailFilter filter, int value, const ProgressFn &progress) {
    QString sql = QStringLiteral("select NOME, ENDERECO, CIDADE, ESTADO, CEP from CLIENTES");
    QVariantList params;
    if (filter == MailFilter::Birthday) {
        sql += QStringLiteral(" where NASC is not null and extract(month from NASC) = ?");
        params << value;
    } else if (filter == MailFilter::Customer) {
        sql += QStringLiteral(" where CODIGO = ?");
        params << value;
    }
    sql += QStringLiteral(" order by NOME");
    const fb::Result r = ReadRows(att, sql, params);
    std::vector<MailLabel> out;
    out.reserve(std::size_t(r.rows.size()));
    const int count = int(r.rows.size());
    for (int i = 0; i < count; ++i) {
        const auto &row = r.rows[i];
        // Progress is reported before the blank-name skip, so it always reaches count/count.
        if (progress)
            progress(i + 1, count);
        const QString nome = row.value(0).toString();
        if (nome.trimmed().isEmpty())
            continue;
        // Each field is cut to the label's width: 25, 25, 15, 3 and 14 characters.
        out.push_back({nome.left(25), row.value(1).toString().left(25), row.value(2).toString().left(15),
                       row.value(3).toString().left(3), row.value(4).toString().left(14)});
    }
    return out;
}

report::Form<MailLabel> MailLabelSheet(const MailLabelGeometry &geometry) {
    using namespace report;
    Form<MailLabel> f;
    Columns<MailLabel> &c = f.columns;
    c.data(QStringLiteral("NOME"), &MailLabel::nome).data(QStringLiteral("ENDERECO"), &MailLabel::endereco);
    c.data(QStringLiteral("CIDADE"), &MailLabel::cidade).data(QStringLiteral("ESTADO"), &MailLabel::estado);
    c.data(QStringLiteral("CEP"), &MailLabel::cep);

    Definition &d = f.definition;
    d.title = QStringLiteral("Mala Direta / Etiquetas");
    d.paper = Paper::A4;
    d.margins = {10, double(geometry.topMarginMm), 10, 7};
    c.apply(d);
    d.columnHeader = Band();
    const Font font(QStringLiteral("Arial"), 9);
    // Each text is 16 pixels tall and the rows sit at 8, 24, 40 and 56, so they stack without
    // overlapping.
    const double h = Mm(16);
    Band label;
    // One band per label, so the labels repeat down the page at this pitch.
    label.heightMm = Mm(geometry.labelHeight);
    label.items << Field({Mm(8), Mm(8), Mm(300), h}, QStringLiteral("NOME"), Align::Left, font)
                << Field({Mm(8), Mm(24), Mm(300), h}, QStringLiteral("ENDERECO"), Align::Left, font)
                << Field({Mm(8), Mm(40), Mm(172), h}, QStringLiteral("CIDADE"), Align::Left, font)
                << Field({Mm(184), Mm(40), Mm(40), h}, QStringLiteral("ESTADO"), Align::Left, font)
                << Field({Mm(8), Mm(56), Mm(160), h}, QStringLiteral("CEP"), Align::Left, font);
    d.detail = label;
    return f;
}

} // namespace reports
