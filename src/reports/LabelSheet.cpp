#include "reports/LabelSheet.h"

#include "platform/DataPaths.h"
#include "platform/LineFile.h"

#include <algorithm>

namespace reports {

LabelGeometry LabelGeometryFallbacks() {
    LabelGeometry g;
    g.rowHeight = 64;
    g.left = {30, 213, 385, 565};
    g.topMarginMm = 11;
    g.unused6 = 22;
    g.fontSize = 6;
    return g;
}

QString LabelGeometryPath() { return paths::RizavFile(QStringLiteral("etiqueta1.INI")); }

namespace {

QString PathOr(const QString &path) { return path.isEmpty() ? LabelGeometryPath() : path; }

int IntOr(const QStringList &lines, int k, int fallback) {
    bool ok = false;
    const int v = lines.value(k).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

LabelGeometry ReadLabelGeometry(const QString &path) {
    const QString file = PathOr(path);
    if (!settings::Exists(file))
        return LabelGeometry();
    const QStringList lines = settings::ReadLines(file);
    const LabelGeometry f = LabelGeometryFallbacks();
    LabelGeometry g;
    g.rowHeight = IntOr(lines, 0, f.rowHeight);
    for (int j = 0; j < 4; ++j)
        g.left[j] = IntOr(lines, j + 1, f.left[j]);
    g.topMarginMm = IntOr(lines, 5, f.topMarginMm);
    g.unused6 = IntOr(lines, 6, f.unused6);
    g.fontSize = IntOr(lines, 7, f.fontSize);
    return g;
}

QStringList DefaultAdjustTexts() {
    return {QStringLiteral("71"), QStringLiteral("8"), QStringLiteral("184"), QStringLiteral("360"),
            QStringLiteral("536"), QStringLiteral("7")};
}

QStringList AdjustTexts(const QString &path) {
    const QString file = PathOr(path);
    if (!settings::Exists(file))
        return DefaultAdjustTexts();
    QStringList texts;
    for (int k = 0; k < 6; ++k)
        texts << settings::Line(file, k);
    return texts;
}

bool SaveAdjustTexts(const QStringList &six, const QString &path, QString *error) {
    const QString file = PathOr(path);
    const LabelGeometry now = ReadLabelGeometry(file);
    QStringList lines;
    for (int k = 0; k < 6; ++k)
        lines << six.value(k).trimmed();
    lines << QString::number(now.unused6) << QString::number(now.fontSize);
    return settings::WriteLines(file, lines, error);
}

QStringList CopiesItems() {
    QStringList items{QStringLiteral("01 de cada")};
    for (int n = 4; n <= 60; n += 4)
        items << QStringLiteral("%1 de cada").arg(n, 2, 10, QLatin1Char('0'));
    return items;
}

std::vector<LabelRow> LabelRows(const std::vector<LabelProduct> &products, int copiesItem, int perRow) {
    perRow = std::clamp(perRow, 1, 4);
    std::vector<LabelRow> rows;
    if (products.empty())
        return rows;
    if (copiesItem <= 0) {
        for (std::size_t i = 0; i < products.size(); i += std::size_t(perRow)) {
            LabelRow row;
            for (int j = 0; j < perRow; ++j)
                row[j] = products[std::min(i + std::size_t(j), products.size() - 1)];
            rows.push_back(row);
        }
        return rows;
    }
    const int copies = 4 * std::min(copiesItem, 15);
    for (const LabelProduct &p : products) {
        for (int done = 0; done < copies; done += perRow) {
            LabelRow row;
            for (int j = 0; j < perRow && done + j < copies; ++j)
                row[j] = p;
            rows.push_back(row);
        }
    }
    return rows;
}

report::Symbology LabelSymbology(const QString &code) {
    const QString c = code.trimmed();
    if (c.size() != 13)
        return report::Symbology::Code39;
    for (QChar ch : c)
        if (ch < u'0' || ch > u'9')
            return report::Symbology::Code39;
    return report::Symbology::Ean13;
}

} // namespace reports
