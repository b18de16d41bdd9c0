#pragma once

class QVBoxLayout;
class QWidget;

namespace Vantro {

// The layout of a group of a card's rows shown or hidden as one: flush with
// the card's content, its rows as far apart as the card's own.
QVBoxLayout* groupStack(QWidget* group);

} // namespace Vantro
