#pragma once
// Qt's own Portuguese texts: the standard dialogs (files, input, colours,
// message boxes) and the buttons of the platform say "Procurar em", "Nome do
// arquivo", "Salvar", "Cancelar" instead of their English texts. Installed
// once, after the application object exists.
//
//     InstallQtPortuguese();
class QString;

// Loads Qt's Brazilian Portuguese catalogue ("qtbase_pt_BR" from Qt's
// translations folder) into the application. False when it is not
// installed (Debian package qt6-translations-l10n): the dialogs then stay
// in English and nothing else changes.
bool InstallQtPortuguese();

// The folder a save dialog opens in: the user's documents folder, else the
// home folder.
QString UserDocumentsFolder();
