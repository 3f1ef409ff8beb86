#pragma once
#include <QIcon>
#include <QPixmap>

namespace zrv {

// The tool bar's pictures, drawn for the project so that they are sharp at any
// size: "KundenAnlegen", "KopfFusstexte", "RechnungErstellen",
// "RechnungBearbeiten", "Mahnung", "Termine", "Statistik", "Backup", "Hilfe".
QIcon toolIcon(const QString& imageKey);

// The program's picture (splash, information window, window icon).
QPixmap programPicture(const QSize& size, qreal dpr = 1.0);

} // namespace zrv
