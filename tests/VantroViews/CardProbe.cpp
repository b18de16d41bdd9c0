/*
 * Works controls by keyboard and reads the names they are spoken by; unnamedFocusable() relies on
 * accessibleName() to find controls that a screen reader could not announce.
 */
#include "CardProbe.h"

#include "tests/support/AccessibleTree.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

namespace CardProbe {

QString accessibleName(QWidget* widget)
{
    return TestSupport::spokenName(widget);
}

void pick(QComboBox& picker, const QString& text)
{
    // Matches the whole text, so "×1" does not find "×10"; -1 means no such item.
    const int index = picker.findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    picker.showPopup();
    QAbstractItemView* list = picker.view();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }));
    // Moved to the item and chosen with Return: a click is ignored for a
    // double-click interval after the list opens.
    list->setCurrentIndex(list->model()->index(index, 0));
    QTest::keyClick(list, Qt::Key_Return);
    // The choice is complete once the list has closed, so the caller can read the picker straight
    // away.
    ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }));
}

QStringList items(const QComboBox& picker)
{
    QStringList texts;
    for (int i = 0; i < picker.count(); ++i)
        texts << picker.itemText(i);
    return texts;
}

QStringList unnamedFocusable(QWidget& root)
{
    QStringList unnamed;
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (widget->focusPolicy() != Qt::NoFocus && widget->isVisibleTo(&root) && accessibleName(widget).isEmpty())
            unnamed << QString::fromLatin1(widget->metaObject()->className());
    }
    return unnamed;
}

} // namespace CardProbe
