// The map of the code (docs/architecture.md) against the tree: every
// #include under src/ is read, and an include that goes up a layer, or that
// brings one subsystem another subsystem's window, fails with its file and
// line.
//
// The layers, lowest first:
//   platform < shell < reportkit < orders, closing, delivery, catalog,
//   finance, reports (the subsystems, side by side) < app
// A file includes its own layer and those below it. A subsystem includes
// another subsystem's routine headers, never its window headers.
//
// A window header is a header of a subsystem whose name starts with "Unit",
// or that declares a widget: a class deriving, directly or through classes
// declared under src/, from QWidget or one of Qt's widget classes (QDialog,
// QMainWindow, QFrame, QToolButton...). Widgets belong to their window; a
// subsystem that needs another's window takes an opener that src/app hands
// it.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

enum class Rank { Platform = 0, Shell = 1, ReportKit = 2, Subsystem = 3, App = 4, Unknown = 99 };

Rank RankOf(const QString &folder) {
    static const QHash<QString, Rank> ranks{
        {QStringLiteral("platform"), Rank::Platform},   {QStringLiteral("shell"), Rank::Shell},
        {QStringLiteral("reportkit"), Rank::ReportKit}, {QStringLiteral("orders"), Rank::Subsystem},
        {QStringLiteral("closing"), Rank::Subsystem},   {QStringLiteral("delivery"), Rank::Subsystem},
        {QStringLiteral("catalog"), Rank::Subsystem},   {QStringLiteral("finance"), Rank::Subsystem},
        {QStringLiteral("reports"), Rank::Subsystem},   {QStringLiteral("app"), Rank::App},
    };
    return ranks.value(folder, Rank::Unknown);
}

// Qt's widget classes a class of ours may derive from.
const QSet<QString> &QtWidgetClasses() {
    static const QSet<QString> classes{
        QStringLiteral("QWidget"),         QStringLiteral("QDialog"),        QStringLiteral("QMainWindow"),
        QStringLiteral("QFrame"),          QStringLiteral("QAbstractButton"), QStringLiteral("QToolButton"),
        QStringLiteral("QPushButton"),     QStringLiteral("QCheckBox"),      QStringLiteral("QRadioButton"),
        QStringLiteral("QLabel"),          QStringLiteral("QLineEdit"),      QStringLiteral("QComboBox"),
        QStringLiteral("QAbstractScrollArea"), QStringLiteral("QScrollArea"), QStringLiteral("QAbstractItemView"),
        QStringLiteral("QTableView"),      QStringLiteral("QTreeView"),      QStringLiteral("QListView"),
        QStringLiteral("QTableWidget"),    QStringLiteral("QTreeWidget"),    QStringLiteral("QListWidget"),
        QStringLiteral("QHeaderView"),     QStringLiteral("QTabWidget"),     QStringLiteral("QStackedWidget"),
        QStringLiteral("QGroupBox"),       QStringLiteral("QAbstractSpinBox"), QStringLiteral("QSpinBox"),
        QStringLiteral("QDoubleSpinBox"),  QStringLiteral("QDateTimeEdit"),  QStringLiteral("QDateEdit"),
        QStringLiteral("QPlainTextEdit"),  QStringLiteral("QTextEdit"),      QStringLiteral("QCalendarWidget"),
        QStringLiteral("QSplitter"),       QStringLiteral("QProgressBar"),   QStringLiteral("QMenu"),
        QStringLiteral("QMenuBar"),        QStringLiteral("QToolBar"),       QStringLiteral("QStatusBar"),
        QStringLiteral("QGraphicsView"),   QStringLiteral("QChartView"),
    };
    return classes;
}

// The files of a source tree by their path under src/ ("orders/UnitBalcao.h").
using SourceTree = QMap<QString, QString>;

SourceTree ReadTree(const QString &root) {
    SourceTree tree;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            tree.insert(QDir(root).relativeFilePath(path), QString::fromUtf8(file.readAll()));
        else
            ADD_FAILURE() << "cannot read " << path.toStdString();
    }
    return tree;
}

// An include the map allows although the rules refuse it, with the reason.
struct AllowedInclude {
    QString file;      // "delivery/UnitX.cpp"
    QString included;  // "orders/UnitY.h"
    QString reason;
};

struct Finding {
    QString file;
    int line = 0;
    QString what;
    std::string text() const { return QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(what).toStdString(); }
};

QString FolderOf(const QString &path) { return path.section(QLatin1Char('/'), 0, 0); }

// The classes each header declares, and every class's bases (unqualified).
struct Classes {
    QHash<QString, QStringList> declaredIn;  // header -> classes
    QHash<QString, QStringList> basesOf;     // class -> bases

    explicit Classes(const SourceTree &tree) {
        static const QRegularExpression declaration(
            QStringLiteral("\\b(?:class|struct)\\s+(\\w+)\\s*(?:final\\s*)?:\\s*([^{;]+)\\{"));
        static const QRegularExpression access(QStringLiteral("\\b(?:public|protected|private|virtual)\\b"));
        for (auto f = tree.cbegin(); f != tree.cend(); ++f) {
            if (!f.key().endsWith(QLatin1String(".h")))
                continue;
            auto m = declaration.globalMatch(f.value());
            while (m.hasNext()) {
                const auto match = m.next();
                const QString name = match.captured(1);
                declaredIn[f.key()] << name;
                for (QString base : match.captured(2).split(QLatin1Char(','))) {
                    base = base.remove(access).trimmed();
                    base = base.section(QLatin1String("::"), -1).section(QLatin1Char('<'), 0, 0).trimmed();
                    basesOf[name] << base;
                }
            }
        }
    }

    bool isWidget(const QString &name, QSet<QString> &seen) const {
        if (QtWidgetClasses().contains(name))
            return true;
        if (seen.contains(name))
            return false;
        seen.insert(name);
        for (const QString &base : basesOf.value(name))
            if (isWidget(base, seen))
                return true;
        return false;
    }

    bool isWindowHeader(const QString &header) const {
        if (QFileInfo(header).fileName().startsWith(QLatin1String("Unit")))
            return true;
        for (const QString &name : declaredIn.value(header)) {
            QSet<QString> seen;
            if (isWidget(name, seen))
                return true;
        }
        return false;
    }
};

std::vector<Finding> CheckLayers(const SourceTree &tree, const std::vector<AllowedInclude> &allowed = {}) {
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*[\"<](\\w+)/([^\">]+)[\">]"));
    const Classes classes(tree);
    std::vector<Finding> findings;
    QSet<QString> used;
    QSet<QString> strayFolders;
    for (auto f = tree.cbegin(); f != tree.cend(); ++f) {
        const QString folder = FolderOf(f.key());
        const Rank rank = RankOf(folder);
        if (rank == Rank::Unknown) {
            if (!strayFolders.contains(folder))
                findings.push_back({f.key(), 1, QStringLiteral("the folder %1 is on no layer of the map").arg(folder)});
            strayFolders.insert(folder);
            continue;
        }
        const QStringList lines = f.value().split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            const auto m = include.match(lines[i]);
            if (!m.hasMatch())
                continue;
            const QString target = m.captured(1);
            const Rank targetRank = RankOf(target);
            if (targetRank == Rank::Unknown)
                continue;  // a library's own folder (<QtCore/...>, <firebird/...>)
            const QString included = target + QLatin1Char('/') + m.captured(2);
            QString what;
            if (static_cast<int>(targetRank) > static_cast<int>(rank))
                what = QStringLiteral("%1 includes %2, a layer above it").arg(folder, included);
            else if (rank == Rank::Subsystem && targetRank == Rank::Subsystem && target != folder &&
                     classes.isWindowHeader(included))
                what = QStringLiteral("%1 includes %2, a window header of another subsystem").arg(folder, included);
            if (what.isEmpty())
                continue;
            bool excused = false;
            for (const AllowedInclude &a : allowed)
                if (a.file == f.key() && a.included == included) {
                    excused = true;
                    used.insert(a.file + QLatin1Char('>') + a.included);
                }
            if (!excused)
                findings.push_back({f.key(), i + 1, what});
        }
    }
    for (const AllowedInclude &a : allowed)
        if (!used.contains(a.file + QLatin1Char('>') + a.included))
            findings.push_back({a.file, 0, QStringLiteral("no longer includes %1: drop it from the allowed list")
                                               .arg(a.included)});
    return findings;
}

// Includes the rules refuse and the map keeps, each with its reason. Keep it
// short: a subsystem that needs another's window takes an opener from src/app.
const std::vector<AllowedInclude> kAllowed{};

QStringList Texts(const std::vector<Finding> &findings) {
    QStringList out;
    for (const Finding &f : findings)
        out << QString::fromStdString(f.text());
    return out;
}

TEST(Layers, TheCheckerCatchesWhatTheMapForbids) {
    // A small tree in which every rule is broken once, beside includes the map allows.
    const SourceTree tree{
        {QStringLiteral("platform/Money.h"), QStringLiteral("#pragma once\n#include \"shell/Globals.h\"\n")},
        {QStringLiteral("shell/Globals.h"), QStringLiteral("#include \"platform/Money.h\"\n#include \"reportkit/ReportFrame.h\"\n")},
        {QStringLiteral("reportkit/ReportFrame.h"),
         QStringLiteral("#include \"shell/Globals.h\"\n#include \"reports/UnitRelDesp.h\"\n"
                        "class ReportFrame : public QDialog {};\n")},
        {QStringLiteral("reports/UnitRelDesp.h"),
         QStringLiteral("#include \"reportkit/ReportFrame.h\"\n#include \"reports/ReportRows.h\"\n"
                        "#include \"app/Commands.h\"\n")},
        {QStringLiteral("reports/ReportRows.h"), QStringLiteral("struct Row {};\n")},
        {QStringLiteral("closing/CashPeriod.h"), QStringLiteral("struct CashPeriod {};\n")},
        {QStringLiteral("closing/UnitFecha.h"), QStringLiteral("struct Plain {};\n")},
        // A window by its base: a register frame and a register built on it.
        {QStringLiteral("catalog/RegisterKit.h"), QStringLiteral("namespace regkit {\nclass RegisterWindow : public QDialog {\n};\n}\n")},
        {QStringLiteral("catalog/Registers.h"),
         QStringLiteral("class Groups final\n    : public regkit::RegisterWindow, private Helper {\n};\n")},
        {QStringLiteral("catalog/Search.h"), QStringLiteral("struct Hit {};\nclass SearchModel : public QAbstractTableModel {};\n")},
        {QStringLiteral("orders/OrderTabs.cpp"),
         QStringLiteral("#include \"closing/CashPeriod.h\"\n"      // a routine header: allowed
                        "// #include \"closing/UnitFecha.h\"\n"   // a comment: not an include
                        "#include <QtCore/QString>\n"
                        "  #  include \"closing/UnitFecha.h\"\n"  // a window by its name
                        "#include \"catalog/Registers.h\"\n"      // a window through its base
                        "#include \"catalog/Search.h\"\n"         // a model is no widget
                        "#include \"reportkit/ReportFrame.h\"\n"  // a window of a lower layer
                        "#include \"orders/UnitBalcao.h\"\n")},   // its own window
        {QStringLiteral("app/Commands.cpp"),
         QStringLiteral("#include \"orders/UnitBalcao.h\"\n#include \"closing/UnitFecha.h\"\n")},
        {QStringLiteral("tools/Gen.cpp"), QStringLiteral("int main() {}\n")},
    };
    const QStringList expected{
        QStringLiteral("orders/OrderTabs.cpp:4: orders includes closing/UnitFecha.h, a window header of another subsystem"),
        QStringLiteral("orders/OrderTabs.cpp:5: orders includes catalog/Registers.h, a window header of another subsystem"),
        QStringLiteral("platform/Money.h:2: platform includes shell/Globals.h, a layer above it"),
        QStringLiteral("reportkit/ReportFrame.h:2: reportkit includes reports/UnitRelDesp.h, a layer above it"),
        QStringLiteral("reports/UnitRelDesp.h:3: reports includes app/Commands.h, a layer above it"),
        QStringLiteral("shell/Globals.h:2: shell includes reportkit/ReportFrame.h, a layer above it"),
        QStringLiteral("tools/Gen.cpp:1: the folder tools is on no layer of the map"),
    };
    QStringList found = Texts(CheckLayers(tree));
    found.sort();
    EXPECT_EQ(found, expected);

    // An include the map keeps is excused only with its reason, and an excuse
    // nothing needs any more is reported.
    const std::vector<AllowedInclude> allowed{
        {QStringLiteral("platform/Money.h"), QStringLiteral("shell/Globals.h"), QStringLiteral("a reason")},
        {QStringLiteral("shell/Globals.h"), QStringLiteral("platform/Money.h"), QStringLiteral("not needed")},
    };
    found = Texts(CheckLayers(tree, allowed));
    EXPECT_FALSE(found.join(QLatin1Char('\n')).contains(QLatin1String("platform/Money.h:2")));
    EXPECT_TRUE(found.contains(
        QStringLiteral("shell/Globals.h:0: no longer includes platform/Money.h: drop it from the allowed list")));
}

TEST(Layers, TheSourcesKeepTheMap) {
    const SourceTree tree = ReadTree(QStringLiteral(GARFIO_SOURCE_DIR "/src"));
    QSet<QString> folders;
    for (auto f = tree.cbegin(); f != tree.cend(); ++f)
        folders.insert(FolderOf(f.key()));
    // Every layer of the map is there, so that a renamed folder cannot pass unread.
    for (const char *layer : {"platform", "shell", "reportkit", "orders", "closing", "delivery", "catalog",
                              "finance", "reports", "app"})
        EXPECT_TRUE(folders.contains(QLatin1String(layer))) << "src/" << layer << " is missing";
    for (const AllowedInclude &a : kAllowed)
        EXPECT_FALSE(a.reason.trimmed().isEmpty()) << a.file.toStdString() << " keeps " << a.included.toStdString()
                                                   << " without a reason";
    for (const Finding &f : CheckLayers(tree, kAllowed))
        ADD_FAILURE() << "src/" << f.text();
}

} // namespace
