#pragma once
// The message window: title, text and kind ("1" = one Ok button, else
// Sim/Não); answers "S" or "N".
#include <QString>

QString AskUser(const QString &title, const QString &text, const QString &kind);
