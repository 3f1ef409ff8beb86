#pragma once
#include <QObject>

namespace zrv {

// Tells open windows that data they show was changed elsewhere in the program,
// so that a window holding a record set reads it again.
class DataEvents : public QObject {
    Q_OBJECT
  public:
    static DataEvents& instance();

  signals:
    // Entries were added to the booking journal (year of the entries).
    void journalChanged(int year);
};

} // namespace zrv
