#pragma once
#include "DialogRecorder.h"
#include "data/Database.h"

#include <QTemporaryDir>
#include <memory>

namespace zrv::test {

inline const QString kAdminPassword = QStringLiteral("Geheim-1");

// A temporary program folder with a fresh encrypted data file, the signed-in
// user "Administrator" and the dialog recorder installed. Create one per test
// function (init()) so that tests do not depend on each other's order.
class Fixture {
public:
    explicit Fixture(bool withDemoData = false);
    ~Fixture();

    QString folder() const { return m_dir.path(); }
    QString dataFile() const;
    DatabasePtr db() const; // a connection of its own
    DialogRecorder* dialogs() const { return m_dialogs; }

    // Shorthands for checks against the data file.
    QVariant scalar(const QString& sql, const QVariantList& params = {}) const;
    void exec(const QString& sql, const QVariantList& params = {}) const;
    int count(const QString& table, const QString& where = {},
              const QVariantList& params = {}) const;

private:
    QTemporaryDir m_dir;
    DialogRecorder* m_dialogs = nullptr;
};

// Common start of every test executable: German number format, settings kept
// in a temporary place.
void initTestEnvironment();

} // namespace zrv::test
