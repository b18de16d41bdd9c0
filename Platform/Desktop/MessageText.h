#pragma once

class QMessageBox;
class QString;

namespace Desktop {

// Gives the box its message under the title as plain text, in lines of a
// readable length: left to itself the box is as wide as a short title and the
// message wraps into a column a few words wide.
void setMessage(QMessageBox& box, const QString& message);

} // namespace Desktop
