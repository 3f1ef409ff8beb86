/*
 * Provides the sixteen right field names as one list built on the first call and then shared by
 * reference with every caller.
 */
#pragma once
#include <QStringList>

namespace zrv {

// The sixteen rights of a user, in the order the users window lists them.
inline const QStringList& userRightFields()
{
    // A function-local static is initialised once, safely under concurrent first calls, and the
    // returned reference stays valid for the whole run.
    static const QStringList fields = {
        QStringLiteral("ErstellenRechnungen"),        QStringLiteral("ErstellenRechnungBuchen"),
        QStringLiteral("ErstellenMahnungen"),         QStringLiteral("ErstellenEingangsrechnungen"),
        QStringLiteral("ErstellenTermine"),           QStringLiteral("ErstellenNummernkreise"),
        QStringLiteral("NachdruckRechnungen"),        QStringLiteral("StammdatenFirmenstamm"),
        QStringLiteral("StammdatenKunden"),           QStringLiteral("StammdatenKopfFusstexte"),
        QStringLiteral("StammdatenMahntexte"),        QStringLiteral("StammdatenZahlungskonditionen"),
        QStringLiteral("StammdatenErloeskonten"),     QStringLiteral("StammdatenBanken"),
        QStringLiteral("StammdatenPostleitzahlen"),   QStringLiteral("StatistikRechnungen")};
    return fields;
}

} // namespace zrv
