#pragma once
#include "DbError.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace zrv {

// Rows of a query with their column names; values are QVariant (null for NULL).
struct QueryResult {
    QStringList columns;
    QVector<QVector<QVariant>> rows;

    int column(const QString& name) const; // -1 when absent; case-insensitive
    bool isEmpty() const { return rows.isEmpty(); }
    int size() const { return rows.size(); }
    QVariant value(int row, const QString& name) const;
};

class Database;
using DatabasePtr = std::shared_ptr<Database>;

// One connection to the encrypted data file. Values are always bound:
// positional '?' from a QVariantList, or ':name' placeholders from a QVariantMap.
class Database {
public:
    // Opens an existing data file (or creates an empty one when create is true).
    // The pass phrase's derived key is kept per process, so repeated opens of the
    // same file cost no key derivation.
    static DatabasePtr open(const QString& path, const QString& password, bool create = false);
    // Derives the key of an existing file ahead of its first open (start-up runs
    // this beside the windows' construction); a later open finds it done.
    static void deriveKeyAhead(const QString& path, const QString& password);
    // An unencrypted connection, for benchmarks that compare against the plain engine.
    static DatabasePtr openPlain(const QString& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void exec(const QString& sql, const QVariantList& params = {});
    void exec(const QString& sql, const QVariantMap& params);
    // Several statements without parameters (schema scripts).
    void execScript(const QString& sql);
    QueryResult query(const QString& sql, const QVariantList& params = {});
    QueryResult query(const QString& sql, const QVariantMap& params);
    // First column of the first row; an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // Calls f(values) for every row without building a result, for large reads.
    template <class F> void forEach(const QString& sql, const QVariantList& params, F&& f);

    qint64 lastInsertRowId() const;
    int changes() const;
    QString path() const { return m_path; }
    sqlite3* handle() const { return m_db; }

    // Columns of a table in their order (empty when the table does not exist).
    QStringList tableColumns(const QString& table);
    bool tableExists(const QString& table);

    void begin(bool immediate = false);
    void commit();
    void rollback();

    [[noreturn]] void fail(int rc) const;

private:
    Database() = default;
    class Stmt;
    friend class Stmt;
    void forEachRow(const QString& sql, const QVariantList* list, const QVariantMap* map,
                    const std::function<void(const QVector<QVariant>&)>& f, QStringList* columns);
    // Prepared statements kept for reuse: the same statements run again and again
    // on a connection that stays open between the program's operations, and
    // preparing one over the invoice views costs more than running it.
    struct CachedStatement;
    sqlite3_stmt* takeStatement(const QString& sql, bool* cached);
    void returnStatement(const QString& sql, sqlite3_stmt* st, bool cached);
    QHash<QString, CachedStatement>* m_statements = nullptr;
    quint64 m_statementUse = 0;
    sqlite3* m_db = nullptr;
    QString m_path;
};

template <class F> void Database::forEach(const QString& sql, const QVariantList& params, F&& f)
{
    forEachRow(sql, &params, nullptr, std::forward<F>(f), nullptr);
}

// Rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Database& db, bool immediate = false);
    ~Transaction();
    void commit();

private:
    Database& m_db;
    bool m_done = false;
};

// Waiting for another program's lock on the file. A statement waits a few
// seconds; then the question (installed by the window layer) asks the user
// whether to wait on (true) or give up (false). Without a question it gives up
// after a longer wait. Giving up fails the statement with Err::TableLocked.
void setLockQuestion(std::function<bool()> question);
// True while the question is shown: the connection that waits must not be used.
bool lockQuestionOpen();
// After the user gave up, further waits of the same action fail at once; the
// window layer calls this when control is back in the event loop.
void endLockGiveUp();

// Values as stored: dates as 'yyyy-MM-dd', moments as 'yyyy-MM-dd HH:mm:ss'.
QString toDbDate(const QDate& d);
QString toDbDateTime(const QDateTime& dt);
QDate dateFromDb(const QVariant& v);
QDateTime dateTimeFromDb(const QVariant& v);

} // namespace zrv
