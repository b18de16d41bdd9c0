#pragma once

class QObject;
class QString;
class QWidget;

namespace TestSupport {

// Whether a screen reader walking the application's accessible tree from its
// root, as the accessibility bus publishes it, comes upon `target`'s element.
bool inAccessibleTree(const QObject* target);

// A widget's name as a screen reader says it: its own, or its label's.
QString spokenName(QWidget* widget);

} // namespace TestSupport
