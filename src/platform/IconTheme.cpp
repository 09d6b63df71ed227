/*
 * Keeps any theme already chosen other than hicolor. Otherwise it adds /usr/share/icons to the
 * search paths and names the first of breeze, Papirus and Adwaita found there; with none found the
 * name stays as it was.
 */
#include "platform/IconTheme.h"

#include <QDir>
#include <QIcon>

void EnsureIconTheme() {
    const QString current = QIcon::themeName();
    if (!current.isEmpty() && current != QLatin1String("hicolor"))
        return;
    QStringList paths = QIcon::themeSearchPaths();
    if (!paths.contains(QStringLiteral("/usr/share/icons")))
        paths << QStringLiteral("/usr/share/icons");
    QIcon::setThemeSearchPaths(paths);
    for (const char *theme : {"breeze", "Papirus", "Adwaita"}) {
        if (QDir(QStringLiteral("/usr/share/icons/") + QLatin1String(theme)).exists()) {
            QIcon::setThemeName(QLatin1String(theme));
            return;
        }
    }
}
