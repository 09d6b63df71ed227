#pragma once
// Qt's own Portuguese texts: the standard dialogs (files, input, colours,
// message boxes) and the buttons of the platform say "Procurar em", "Nome do
// arquivo", "Salvar", "Cancelar" instead of their English texts, and a file
// list says "Pasta" and shows its dates as "dd/mm/aaaa hh:mm", whatever the
// desktop's language.
//
//     UsePortugueseSystemLocale();   // before the application object
//     QApplication app(argc, argv);
//     InstallQtPortuguese();
class QString;

// Qt's own idea of the desktop's language and formats (QLocale::system(),
// which its standard dialogs use for the dates and sizes of a file list)
// becomes Brazilian Portuguese whatever the desktop's. Called once, before
// the application object exists; the environment is left as it was, so the
// C library and the programs started from here keep the desktop's settings.
void UsePortugueseSystemLocale();

// Loads Qt's Brazilian Portuguese catalogue ("qtbase_pt_BR" from Qt's
// translations folder) into the application, with the few texts of the
// standard dialogs that catalogue lacks (a file list's "Folder"). False when
// the catalogue is not installed (Debian package qt6-translations-l10n): the
// dialogs then stay mostly in English and nothing else changes.
bool InstallQtPortuguese();

// The folder a save dialog opens in: the user's documents folder, else the
// home folder.
QString UserDocumentsFolder();
