#pragma once
#include "Database.h"

#include <QHash>

namespace zrv {

// A record set as the windows reason about it: rows in memory with a cursor,
// BOF/EOF, move first/previous/next/last, and (for a set opened on a table)
// add, edit, update and delete that go back to the table row by row.
//
// A set opened on a table holds the keys of its rows in their order and reads
// the rows themselves in blocks as the cursor reaches them, so that a window
// browsing a table of many years does not read all of them when it opens. A
// row is read as it stands when it is first reached; one deleted meanwhile
// shows empty fields.
class RecordSet {
public:
    RecordSet() = default;

    // Read-only set over any query.
    static RecordSet open(DatabasePtr db, const QString& sql, const QVariantList& params = {});
    // Updatable set over one table: "SELECT * FROM table [WHERE where] [ORDER BY orderBy]".
    static RecordSet openTable(DatabasePtr db, const QString& table, const QString& where = {},
                               const QVariantList& params = {}, const QString& orderBy = {});

    bool isOpen() const { return m_open; }
    void close();
    bool isUpdatable() const { return !m_table.isEmpty(); }
    const QString& table() const { return m_table; }
    DatabasePtr database() const { return m_db; }

    int recordCount() const { return m_rows.size(); }
    bool bof() const { return m_rows.isEmpty() || m_pos < 0; }
    bool eof() const { return m_rows.isEmpty() || m_pos >= m_rows.size(); }
    int absolutePosition() const { return m_pos; }
    void moveFirst() { m_pos = m_rows.isEmpty() ? 0 : 0; }
    void moveLast() { m_pos = m_rows.isEmpty() ? 0 : m_rows.size() - 1; }
    void moveNext();
    void movePrevious();
    void moveTo(int row);
    // Moves to the first row, from the current one on, where field equals value
    // (texts compared without regard to case). Returns false and stays put when none.
    bool findFirst(const QString& field, const QVariant& value);

    const QStringList& columns() const { return m_columns; }
    bool hasField(const QString& name) const { return columnIndex(name) >= 0; }
    // Value of the current row; throws 3021 when there is no current row.
    QVariant field(const QString& name) const;
    QString text(const QString& name) const { return field(name).toString(); }
    QVariant operator[](const QString& name) const { return field(name); }

    // Editing: addNew()/edit(), setField(...), update(). update() writes in one
    // statement and re-reads the row, so defaults and computed keys are visible.
    void addNew();
    void edit();
    void setField(const QString& name, const QVariant& value);
    void update();
    void cancelUpdate();
    bool editing() const { return m_mode != Mode::None; }
    // Deletes the current row; the cursor then stands on the row that followed it.
    void deleteCurrent();
    // Reads the rows anew, keeping the cursor position where possible.
    void requery();

private:
    enum class Mode { None, Add, Edit };
    int columnIndex(const QString& name) const;
    void load();
    void requireCurrent() const;
    // The row at index i, read from the table first when it is not yet.
    const QVector<QVariant>& row(int i) const;

    DatabasePtr m_db;
    bool m_open = false;
    QString m_sql;
    QVariantList m_params;
    QString m_table;
    QStringList m_columns;
    mutable QVector<QVector<QVariant>> m_rows; // empty: not read yet (table sets)
    QVector<qint64> m_rowIds;
    int m_pos = 0;
    Mode m_mode = Mode::None;
    QVector<QPair<int, QVariant>> m_pending;
    QHash<QString, int> m_index;
};

} // namespace zrv
