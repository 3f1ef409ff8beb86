#pragma once
#include "Fixture.h"
#include "app/PasswordStore.h"
#include "data/Passwords.h"
#include "data/UserRights.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSettings>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace zrv::test {

// Adds a user with the given rights (field names) to the fixture's data file.
inline void addUser(const Fixture& f, const QString& name, const QString& password,
                    const QStringList& rights, bool admin = false) {
    QStringList cols = {"Anwender", "Passwort", "AdminRechte", "DatumAnlage"};
    QVariantList values = {name, hashPassword(password), admin, QDate::currentDate()};
    for (const QString& r : userRightFields()) {
        cols << r;
        values << rights.contains(r);
    }
    f.exec(QStringLiteral("INSERT INTO Anwender (%1) VALUES (%2)")
               .arg(cols.join(','), QStringList(cols.size(), "?").join(',')),
           values);
}

// The settings of the program, emptied for a test.
inline void clearSettings() {
    QSettings s(QStringLiteral("ZRV Tallmark"), QStringLiteral("Settings"));
    s.clear();
    s.sync();
}

inline QVariant setting(const QString& key) {
    return QSettings(QStringLiteral("ZRV Tallmark"), QStringLiteral("Settings")).value(key);
}

// Runs the action on the first modal window of type T that opens while the
// caller blocks in exec(); gives up after a few seconds.
template <class T> void whenModal(std::function<void(T*)> action) {
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, action] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            action(w);
        } else if (clock->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
            delete clock;
        }
    });
    timer->start();
}

} // namespace zrv::test
