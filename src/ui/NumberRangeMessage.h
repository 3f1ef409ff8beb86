#pragma once

class QWidget;

namespace zrv {

class DbError;

// Shows the message of a number range that is used up and answers true; any other
// failure is left to the caller (false). Every window that draws a number asks
// this first, so the user learns why nothing was saved.
bool msgNumberRangeUsedUp(const DbError& e, QWidget* parent = nullptr);

} // namespace zrv
