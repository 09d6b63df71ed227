#include "shell/NewDatabase.h"

#include "shell/BaseSchema.h"

#include <QFile>
#include <QFileInfo>

std::unique_ptr<fb::Attachment> CreateNewDatabase(const fb::ConnectParams &p) {
    auto att = fb::Attachment::Create(p, 8192, QStringLiteral("WIN1252"));
    QString failed;
    try {
        for (const QString &sql : BaseSchemaStatements()) {
            failed = sql;
            att->execute(sql);
        }
        fb::Transaction seed(*att);
        for (const QString &sql : BaseSeedStatements()) {
            failed = sql;
            att->execute(sql, {}, &seed);
        }
        seed.commit();
    } catch (const fb::Error &e) {
        const bool localFile = QFileInfo(p.database).isAbsolute();
        att.reset();
        if (localFile)
            QFile::remove(p.database);  // never leave a half-made schema behind
        throw fb::Error(QStringLiteral("Falha ao criar o banco de dados no comando:\n%1\n\n%2")
                            .arg(failed.left(300), e.message()),
                        e.kind(), e.gdsCode());
    }
    return att;
}
