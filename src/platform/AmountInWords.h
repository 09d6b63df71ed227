#pragma once
// An amount of money in Brazilian Portuguese words, as a receipt writes it:
// "mil e um reais", "vinte e um mil trezentos e quarenta e cinco reais e
// sessenta e sete centavos", "um milhão de reais", "um centavo".
//
// Groups of three digits are joined by "e" only before the last group, and
// only when that group is below one hundred or a round hundred ("mil e cem",
// "dois milhões e quinhentos mil"); otherwise they follow each other with a
// blank ("mil duzentos e trinta"). A whole number of millions takes "de"
// before the currency ("um milhão de reais"). Zero is "zero reais"; a negative
// amount is written as its absolute value.
#include "platform/Money.h"

#include <QString>
#include <QStringList>

QString AmountInWords(Money amount);

// Words wrapped at blanks into lines of at most `width` characters (a word
// longer than the width is cut).
QStringList WrapWords(const QString &text, int width);
