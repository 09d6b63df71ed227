#include "closing/ClosingRules.h"

#include "platform/DataPaths.h"
#include "platform/LineFile.h"
#include "platform/NumberText.h"
#include "shell/UnitBiblioteca.h"

#include <QRegularExpression>

namespace closing {

namespace {

// A whole number of the label, within the signed 32-bit range.
bool WholeNumber(const QString &text, int *value) {
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return false;
    bool ok = false;
    *value = t.toInt(&ok);
    return ok;
}

} // namespace

QString ConsumacaoFile() { return paths::RizavFile(QStringLiteral("Consumacao.INI")); }
QString FechasimFile() { return paths::RizavFile(QStringLiteral("fechasim.INI")); }

Money MinimumConsumption() {
    double value = 0;
    if (!TryStrToFloat(settings::Line(ConsumacaoFile(), 0), &value))
        return {};
    const Money minimum = Money::fromDouble(value);
    return minimum.cents() > 0 ? minimum : Money();
}

Money RaiseToMinimum(Money subtotal, Money minimum) {
    return minimum.cents() > 0 && minimum > subtotal ? minimum : subtotal;
}

bool PreBillRequired() {
    const QString file = FechasimFile();
    if (!settings::Exists(file))
        return true;
    return settings::Line(file, 0).trimmed() == QLatin1String("S");
}

bool MayPayTab(const QString &label, const QVariant &status, int optionMaskA) {
    if (label.trimmed() == QLatin1String("0"))
        return false;
    bool isNumber = false;
    const bool preBilled = !status.isNull() && status.toInt(&isNumber) == 1 && isNumber;
    return !PreBillRequired() || preBilled || HasRight(optionMaskA, kPayWithoutPreBill) == QLatin1String("S");
}

QString TabLabel(const QString &typed) {
    int n = 0;
    if (WholeNumber(typed, &n))
        return FormatFloat(QStringLiteral("000000"), n);
    return typed.trimmed();
}

bool IsPhoneLabel(const QString &label) {
    int n = 0;
    return WholeNumber(label, &n) && n > 1000000;
}

} // namespace closing
