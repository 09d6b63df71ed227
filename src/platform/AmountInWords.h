#pragma once
// An amount of money in Brazilian Portuguese words, as a receipt writes it,
// the numbers in small letters and the currency words "Real", "Reais",
// "Centavo" and "Centavos" as written: "mil e um Reais", "vinte e um mil
// trezentos e quarenta e cinco Reais e sessenta e sete Centavos", "um milhão
// de Reais", "um Centavo".
//
// Groups of three digits are joined by "e" only before the last group, and
// only when that group is below one hundred or a round hundred ("mil e cem",
// "dois milhões e quinhentos mil"); otherwise they follow each other with a
// blank ("mil duzentos e trinta"). A whole number of millions takes "de"
// before the currency ("um milhão de Reais"). Zero is "zero Reais"; a negative
// amount is written as its absolute value.
#include "platform/Money.h"

#include <QString>
#include <QStringList>

QString AmountInWords(Money amount);

// Words wrapped at blanks into lines of at most `width` characters (a word
// longer than the width is cut).
QStringList WrapWords(const QString &text, int width);
