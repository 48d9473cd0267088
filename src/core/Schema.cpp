/*
 * Builds clinic databases from schema.sql and seed.sql compiled into the schema resource.
 * tableNames parses the schema text once per process. createTables runs schema, seed and the
 * version stamp in one transaction. createClinicDatabase writes a complete database to a ".new"
 * file beside the target, then renames it into place, so a failure leaves no file at the target
 * path.
 */
#include "core/Schema.h"

#include "core/Credentials.h"
#include "core/Db.h"
#include "core/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in a global-scope helper.
static void initSchemaResources() {
    Q_INIT_RESOURCE(schema);
}

namespace Schema {

namespace {

QString resourceText(const QString& name) {
    initSchemaResources();
    QFile file(QStringLiteral(":/schema/") + name);
    if (!file.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("The built-in %1 is missing.").arg(name));
    return QString::fromUtf8(file.readAll());
}

}  // namespace

QStringList tableNames() {
    // Filled once, on first call; the match is case-sensitive, so only "CREATE TABLE name" in that
    // exact form is found.
    static const QStringList names = [] {
        QStringList list;
        static const QRegularExpression re(QStringLiteral("CREATE TABLE (\\w+)"));
        auto it = re.globalMatch(resourceText(QStringLiteral("schema.sql")));
        while (it.hasNext()) list << it.next().captured(1);
        return list;
    }();
    return names;
}

void createTables(DbConnection& connection) {
    Transaction tx(connection);
    connection.execScript(resourceText(QStringLiteral("schema.sql")));
    connection.execScript(resourceText(QStringLiteral("seed.sql")));
    // user_version records kVersion in the same transaction as the tables.
    connection.exec(QStringLiteral("PRAGMA user_version=%1").arg(kVersion));
    tx.commit();
}

void addAdministrator(DbConnection& connection, const QString& password) {
    connection.execute(
        QStringLiteral("insert into rights(rightsId,empid,emp_login,emp_password,emp_discount,emp_rights) "
                       "values (?,?,?,?,?,?)"),
        {connection.nextId(QStringLiteral("rights"), QStringLiteral("rightsId")), 1,
         Credentials::Encode(Credentials::defaultAdminLogin()), Credentials::hashPassword(password), 100.0,
         QStringLiteral("111111111")});
}

void createClinicDatabase(const QString& path) {
    const QFileInfo target(path);
    if (target.exists())
        throw DbError(QStringLiteral("The file '%1' already exists.").arg(QDir::toNativeSeparators(path)));
    if (!QDir().mkpath(target.absolutePath()))
        throw DbError(
            QStringLiteral("The folder '%1' cannot be created.").arg(QDir::toNativeSeparators(target.absolutePath())));
    const QString partial = target.absoluteFilePath() + QStringLiteral(".new");
    // Clears a partial file left behind by an earlier failed attempt.
    QFile::remove(partial);
    {
        // The block closes the connection before the file is made private and renamed.
        DbConnection connection;
        try {
            connection.create(partial);
            createTables(connection);
            addAdministrator(connection, Credentials::defaultAdminPassword());
            // One self-contained file, so that it can be copied and renamed.
            connection.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        } catch (...) {
            // The connection is closed before the partial file is removed, then the error is
            // rethrown.
            connection.close();
            QFile::remove(partial);
            throw;
        }
    }
    Files::makePrivate(partial);
    if (!QFile::rename(partial, target.absoluteFilePath())) {
        QFile::remove(partial);
        throw DbError(
            QStringLiteral("The new database '%1' could not be put in place.").arg(QDir::toNativeSeparators(path)));
    }
    Files::syncFolder(target.absolutePath());
}

}  // namespace Schema
