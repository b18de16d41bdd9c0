#pragma once

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <string>

// One JSON value from its text (any value, not only an object or an array).
inline QJsonValue parseJSON(const std::string& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString("[" + text + "]"), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.array().at(0);
}
