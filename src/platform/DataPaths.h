#pragma once
// Where the program's data lives. The Windows paths of the original program
// ("c:\Quorvel\", "c:\Quorvel\rizav\", the program's folder) map to folders
// under one data root; no other code opens a Windows path.
#include <QString>

namespace paths {

// $QUORVEL_HOME when set, else ~/Quorvel. No trailing slash.
QString DataRoot();
// <root>/rizav
QString RizavDir();
// <root>/programa: the program's folder (terminal.ini, geratiks.ini).
QString ProgramDir();

// Maps a Windows path to a local one. "c:\Quorvel\..." (any case, "\" or "/")
// lands under the data root; a bare relative name lands in the program's
// folder. Each component is matched to an existing entry without regard to
// case; components that do not exist keep the case given (folders "rizav"
// and "programa" are created in lower case).
QString MapPath(const QString &windowsPath);

// Convenience: a file of c:\Quorvel\, c:\Quorvel\rizav\ or the program folder,
// matched without regard to case.
QString RootFile(const QString &name);
QString RizavFile(const QString &name);
QString ProgramFile(const QString &name);

// Finds "name" inside "dir" without regard to case; returns dir/name as given
// when nothing matches.
QString ResolveInDir(const QString &dir, const QString &name);

} // namespace paths
