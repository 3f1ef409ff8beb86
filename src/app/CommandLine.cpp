/*
 * Parses a long-option command line against the caller's table of CommandLineOption entries, and
 * builds the German usage text from the same table. Each option's apply callback writes into the
 * StartOptions held in the result and may refuse the value. The first option that carries a
 * command becomes the command to run. Parsing stops at the first error, which is left in
 * CommandLine::error while the options read so far stay set.
 */
#include "CommandLine.h"

namespace zrv {

namespace {
// The first entry with exactly this name, case-sensitive; the pointer is valid while the table
// lives.
const CommandLineOption* find(const QList<CommandLineOption>& table, const QString& name) {
    for (const CommandLineOption& o : table)
        if (o.name == name)
            return &o;
    return nullptr;
}

// "--name=value" -> name and value; "--name" -> name alone.
void split(const QString& arg, QString* name, QString* value, bool* hasValue) {
    // Drops the leading "--", which the caller has already checked.
    const QString body = arg.mid(2);
    // Only the first '=' splits: "--ziel=a=b" gives name "ziel" and value "a=b"; "--ziel=" gives
    // an empty value that still counts as given.
    const int eq = body.indexOf(u'=');
    *hasValue = eq >= 0;
    *name = *hasValue ? body.left(eq) : body;
    *value = *hasValue ? body.mid(eq + 1) : QString();
}
} // namespace

CommandLine parseCommandLine(const QStringList& args, const QList<CommandLineOption>& table) {
    CommandLine r;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // Help and version are checked before the table, so they are never errors and no table
        // entry can take them over.
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help") ||
            arg == QLatin1String("-?")) {
            r.help = true;
            continue;
        }
        if (arg == QLatin1String("--version")) {
            r.version = true;
            continue;
        }
        // Anything not starting with "--" fails here, e.g. "-x", a bare word or "--" alone.
        if (!arg.startsWith(QLatin1String("--")) || arg.size() < 3) {
            r.error = QStringLiteral("Unbekannter Aufrufparameter: %1").arg(arg);
            return r;
        }
        QString name, value;
        bool inlineValue = false;
        split(arg, &name, &value, &inlineValue);
        const CommandLineOption* o = find(table, name);
        if (!o) {
            r.error = QStringLiteral("Unbekannte Option: --%1").arg(name);
            return r;
        }
        if (o->valueName.isEmpty()) {
            if (inlineValue) {
                r.error = QStringLiteral("Die Option --%1 erwartet keinen Wert.").arg(name);
                return r;
            }
        } else if (!inlineValue) {
            // A following option is never taken as the value.
            if (i + 1 >= args.size() || args.at(i + 1).startsWith(QLatin1String("--"))) {
                r.error = QStringLiteral("Die Option --%1 braucht einen Wert (%2).")
                              .arg(name, o->valueName);
                return r;
            }
            // Consumes the next argument; a value such as "-5" is accepted, since only "--" marks
            // an option.
            value = args.at(++i);
        }
        // An entry without apply accepts the option and ignores its value.
        if (o->apply) {
            const QString complaint = o->apply(r.options, value);
            if (!complaint.isEmpty()) {
                r.error = complaint;
                return r;
            }
        }
        // Later commands are ignored: with "--a --b" only a's command runs.
        if (o->command && !r.command)
            r.command = o->command;
    }
    return r;
}

QString usageText(const QString& program, const QList<CommandLineOption>& table) {
    QStringList left, right;
    for (const CommandLineOption& o : table) {
        left << QStringLiteral("--") + o.name +
                    (o.valueName.isEmpty() ? QString() : QStringLiteral(" ") + o.valueName);
        right << o.help;
    }
    // Help and version rows are listed after the table's rows.
    left << QStringLiteral("-h, --help") << QStringLiteral("--version");
    right << QStringLiteral("Zeigt diese Hilfe an.") << QStringLiteral("Zeigt die Programmversion an.");
    int width = 0;
    // The longest left column; each row is padded to width + 2 so the help texts line up.
    for (const QString& l : std::as_const(left))
        width = qMax(width, int(l.size()));

    QString text = QStringLiteral("Aufruf: %1 [OPTIONEN]\n\n"
                                  "ZRV Tallmark – Rechnungen und Büro. Ohne Befehl startet das "
                                  "Programm mit seinen Fenstern.\n"
                                  "Werte werden als --option WERT oder --option=WERT angegeben.\n\n"
                                  "Optionen:\n")
                       .arg(program);
    for (int i = 0; i < left.size(); ++i)
        text += QStringLiteral("  ") + left.at(i).leftJustified(width + 2) + right.at(i) + u'\n';
    text += QStringLiteral("\nRückgabewerte: 0 erledigt, 2 falsche Aufrufparameter, 3 Datensatz "
                           "nicht vorhanden oder von einer Prüfung abgelehnt, 4 Datendatei nicht "
                           "nutzbar, 5 Ausgabe nicht schreibbar.\n");
    return text;
}

QString parseWholeNumber(const QString& option, const QString& value, int min, int max, int* out) {
    bool ok = false;
    // Parsed as 64-bit after trimming, so "3000000000" fails the range check instead of wrapping;
    // out is left untouched on failure.
    const qlonglong v = value.trimmed().toLongLong(&ok);
    if (!ok || v < min || v > max)
        return QStringLiteral("Die Option --%1 erwartet eine ganze Zahl von %2 bis %3, nicht „%4“.")
            .arg(option)
            .arg(min)
            .arg(max)
            .arg(value);
    *out = int(v);
    return {};
}

} // namespace zrv
