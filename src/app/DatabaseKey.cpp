#include "DatabaseKey.h"

#include "PasswordStore.h"

#include "data/Session.h"

#include <QSettings>

namespace zrv {

namespace {
// The keyring entry beside the remembered sign-in passwords, under a name no
// user of the office is given.
const QString kKeyringName = QStringLiteral(":Datenbank");

bool keep(const QString& password) {
    PasswordStore& store = PasswordStore::instance();
    if (store.available() && store.write(kKeyringName, password)) {
        // Kept safely: no copy in clear text stays behind in the settings.
        QSettings s(QStringLiteral("ZRV Tallmark"), QStringLiteral("Settings"));
        s.remove(QStringLiteral("Datenbankkennwort"));
        return true;
    }
    QSettings s(QStringLiteral("ZRV Tallmark"), QStringLiteral("Settings"));
    s.setValue(QStringLiteral("Datenbankkennwort"), password);
    s.sync();
    return s.status() == QSettings::NoError;
}
} // namespace

void loadDatabasePassword() {
    Config::setDatabasePasswordKeeper(&keep);
    if (!qEnvironmentVariableIsEmpty("ZRV_DB_KENNWORT"))
        return;
    PasswordStore& store = PasswordStore::instance();
    if (!store.available())
        return;
    if (const auto stored = store.read(kKeyringName); stored && !stored->isEmpty())
        Config::setDatabasePassword(*stored);
}

} // namespace zrv
