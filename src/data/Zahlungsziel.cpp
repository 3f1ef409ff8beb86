/*
 * Reads a payment term's day counts and discount rates from Zahlungsbedingungen, turns them with
 * an issue date and a gross amount into payment stages, and renders those stages as German text
 * lines. Callers go through lesen, then zahlungsstufen, then zahlungsZeilen. The net due date
 * comes first when known, followed by up to two cash discounts, each with its date and cent
 * amount.
 */
#include "Zahlungsziel.h"

#include <QLocale>
#include <cmath>

namespace zrv {

namespace {
QString datum(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

QString euro(qint64 cents) {
    return QLocale(QLocale::German, QLocale::Germany).toString(double(cents) / 100.0, 'f', 2) +
           QStringLiteral(" €");
}

QString prozent(double p) {
    QString s = QLocale(QLocale::German, QLocale::Germany).toString(p, 'f', 2);
    // Trailing zeros and a bare comma are dropped, so 2.00 becomes "2 %" and 2.50 becomes "2,5 %".
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u','))
        s.chop(1);
    return s + QStringLiteral(" %");
}

// Cents of a percentage of an amount in cents, half away from zero.
qint64 anteil(qint64 cents, double percent) {
    const double raw = double(cents) * percent / 100.0;
    // The tiny offset lifts results that binary arithmetic leaves just below a half, so llround's
    // half-away-from-zero rule applies; for example, 25 cents at 2 % gives 0.5 and rounds to 1
    // cent.
    return qint64(std::llround(raw + (raw < 0 ? -1e-7 : 1e-7)));
}
} // namespace

Zahlungsfristen Zahlungsfristen::lesen(Database& db, int id) {
    Zahlungsfristen f;
    const QueryResult r = db.query(
        QStringLiteral("SELECT Nettotage, Skonto1, Skontotage, Skonto2, Skonto2Tage "
                       "FROM Zahlungsbedingungen WHERE ZahlungsbedingungID = ?"),
        {id});
    // Without a row every field keeps its default, null days and zero rates, so zahlungsstufen
    // produces no stage.
    if (r.isEmpty())
        return f;
    const auto& row = r.rows[0];
    // Days are kept as QVariant so that a NULL column stays distinguishable from zero days.
    f.Nettotage = row[0];
    f.Skonto1 = row[1].toDouble();
    f.Skontotage = row[2];
    f.Skonto2 = row[3].toDouble();
    f.Skonto2Tage = row[4];
    return f;
}

QList<Zahlungsstufe> zahlungsstufen(const Zahlungsfristen& f, const QDate& ausgestellt,
                                    qint64 bruttoCents) {
    QList<Zahlungsstufe> out;
    // An invalid issue date yields an empty list, with no due date and no discounts.
    if (!ausgestellt.isValid())
        return out;
    const auto known = [](const QVariant& v) { return !v.isNull() && v.isValid(); };
    // Zero net days means due on the issue day; negative or unknown values add no net stage.
    if (known(f.Nettotage) && f.Nettotage.toInt() >= 0)
        out.append({ausgestellt.addDays(f.Nettotage.toInt()), 0, 0});
    const std::pair<double, QVariant> rates[] = {{f.Skonto1, f.Skontotage},
                                                 {f.Skonto2, f.Skonto2Tage}};
    // A discount stage needs a positive rate and at least one day; otherwise it is skipped.
    for (const auto& [rate, days] : rates)
        if (rate > 0 && known(days) && days.toInt() > 0)
            out.append({ausgestellt.addDays(days.toInt()), rate, anteil(bruttoCents, rate)});
    return out;
}

QStringList zahlungsZeilen(const QList<Zahlungsstufe>& stufen) {
    QStringList lines;
    for (const Zahlungsstufe& s : stufen) {
        // A rate of 0 marks the net stage built above, which has no discount amount.
        if (s.prozent == 0)
            lines << QStringLiteral("Zahlbar bis %1 ohne Abzug").arg(datum(s.bis));
        else
            lines << QStringLiteral("Bei Zahlung bis %1 abzüglich %2 Skonto = %3")
                         .arg(datum(s.bis), prozent(s.prozent), euro(s.abzugCents));
    }
    return lines;
}

} // namespace zrv
