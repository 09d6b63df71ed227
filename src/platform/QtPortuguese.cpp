/*
 * Makes Qt's standard dialogs speak Brazilian Portuguese. UsePortugueseSystemLocale points the
 * locale variables at pt_BR just long enough for Qt to fix its system locale, then restores them.
 * InstallQtPortuguese loads Qt's pt_BR catalogue once and stacks a small table translator on top
 * of it for the texts that catalogue leaves in English. UserDocumentsFolder picks where a save
 * dialog opens.
 */
#include "platform/QtPortuguese.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QString>
#include <QTranslator>

namespace {

// The texts of Qt's standard dialogs that its Portuguese catalogue leaves in
// English.
class MissingTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    // Nothing is ever loaded into this translator, so the base isEmpty would call it empty; it
    // still answers from the table below.
    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *source, const char *, int) const override {
        static const struct {
            const char *context, *source, *text;
        } kTexts[] = {
            {"QAbstractFileIconProvider", "Folder", "Pasta"},
            {"QAbstractFileIconProvider", "Drive", "Unidade"},
        };
        for (const auto &t : kTexts)
            if (qstrcmp(context, t.context) == 0 && qstrcmp(source, t.source) == 0)
                return QString::fromUtf8(t.text);
        // An empty answer means "not translated here", so Qt goes on to the catalogue installed
        // before this one.
        return QString();
    }
};

} // namespace

void UsePortugueseSystemLocale() {
    // Qt reads the locale variables once, when the system locale is first
    // asked for: it is asked for here with the variables saying Portuguese,
    // then they are put back.
    static const char *const kVariables[] = {"LC_ALL", "LANGUAGE"};
    static const char *const kPortuguese[] = {"pt_BR.UTF-8", "pt_BR:pt"};
    // Whether a variable was set is kept apart from its value, so a variable that was unset is
    // unset again rather than left set to an empty value.
    QByteArray kept[2];
    bool had[2];
    for (int i = 0; i < 2; ++i) {
        had[i] = qEnvironmentVariableIsSet(kVariables[i]);
        kept[i] = qgetenv(kVariables[i]);
        qputenv(kVariables[i], kPortuguese[i]);
    }
    (void)QLocale::system();
    for (int i = 0; i < 2; ++i) {
        if (had[i])
            qputenv(kVariables[i], kept[i]);
        else
            qunsetenv(kVariables[i]);
    }
}

bool InstallQtPortuguese() {
    // A second call returns true at once without loading or installing anything again.
    static QTranslator *installed = nullptr;
    if (installed)
        return true;
    // Parented to the application object, so it lives as long as the application does.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    // Qt asks the most recently installed translator first, so the table is consulted before the
    // catalogue. Any text it lacks falls through to the catalogue.
    QCoreApplication::installTranslator(new MissingTexts(QCoreApplication::instance()));
    installed = translator;
    return true;
}

QString UserDocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents location can be named even when the folder is not there; the home folder is
    // used then.
    if (!documents.isEmpty() && QDir(documents).exists())
        return documents;
    return QDir::homePath();
}
