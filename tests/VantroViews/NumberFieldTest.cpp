#include "Vantro/Components/NumberField.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <optional>

namespace {

using Vantro::NumberField;

// A window with the field and a second field to take the focus from it.
struct FieldWindow {
    std::vector<double> written; // outlives the window, whose closing may commit
    QWidget window;
    NumberField* number = new NumberField("Frequency", "Hz", &window);
    QLineEdit* other = new QLineEdit(&window);

    explicit FieldWindow(double value)
    {
        auto* stack = new QVBoxLayout(&window);
        stack->addWidget(number);
        stack->addWidget(other);
        number->setRange(1, 96000);
        number->setValue(value);
        number->onChange = [this](double v) {
            written.push_back(v);
            number->setValue(v);
        };
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QLineEdit* field() const { return number->field(); }

    // Puts the text in the field as typing would, the field focused.
    void type(const QString& text)
    {
        field()->setFocus();
        field()->selectAll();
        field()->insert(text);
    }
};

// The Part's entries into a field over 1 … 96,000 holding 1000, committed with Return.
void expectEntries()
{
    struct Case {
        const char* name;
        QString typed;
        std::optional<double> written;
        QString shown;
    };
    const Case cases[] = {
        {"decimal comma", "1,5", 1.5, "1.5"},
        {"readout minus, clamped", QString(QChar(0x2212)) + "3", 1, "1"},
        {"above the range", "200000", 96000, "96000"},
        {"exponent", "2e3", 2000, "2000"},
        {"spaces around", "  440  ", 440, "440"},
        {"tab and wide spaces around", QString("\t\u2003440\u00a0"), 440, "440"},
        {"plus sign", "+5", 5, "5"},
        {"hexadecimal", "0x10", 16, "16"},
        {"letters", "abc", std::nullopt, "1000"},
        {"empty", "", std::nullopt, "1000"},
        {"infinity", "inf", std::nullopt, "1000"},
        {"not a number", "nan", std::nullopt, "1000"},
        {"overflow", "1e999", std::nullopt, "1000"},
        {"inner space", "1 000", std::nullopt, "1000"},
        {"trailing line break", "5\n", std::nullopt, "1000"},
        {"leading line break", "\n5", std::nullopt, "1000"},
        {"German thousands", "1.000,5", std::nullopt, "1000"},
    };
    FieldWindow w(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.other->setFocus();
        w.number->setValue(1000);
        w.written.clear();
        w.type(c.typed);
        QTest::keyClick(w.field(), Qt::Key_Return);
        EXPECT_EQ(w.written, c.written ? std::vector<double>{*c.written} : std::vector<double>{});
        EXPECT_EQ(w.field()->text(), c.shown);
        EXPECT_EQ(w.number->value(), c.written.value_or(1000));
    }

    // Shown texts, and the number each reads back as.
    struct Shown {
        double value;
        const char* text;
        double back;
    };
    for (const Shown& s : {Shown{0.000123456789, "0.000123457", 0.000123457}, Shown{1234567, "1.23457e+06", 1234570},
                           Shown{-0.5, "-0.5", -0.5}, Shown{96000, "96000", 96000}, Shown{1e-5, "1e-05", 1e-5},
                           Shown{0, "0", 0}}) {
        EXPECT_EQ(NumberField::format(s.value), s.text);
        EXPECT_EQ(NumberField::parse(s.text), s.back);
    }
}

} // namespace

TEST(NumberField, PartEntriesAndTexts)
{
    expectEntries();
}

// Qt has set the process locale from the environment: a German one must change nothing.
TEST(NumberField, PartEntriesAndTextsUnderAGermanLocale)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    ASSERT_STREQ(probe, "2,5");
    QLocale::setDefault(QLocale::German);
    expectEntries();
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(NumberField, ReturnAndLeavingTheFieldCommitTyping)
{
    FieldWindow w(1000);
    w.field()->setFocus();
    w.field()->selectAll();
    QTest::keyClicks(w.field(), "48000");
    QTest::keyClick(w.field(), Qt::Key_Return);
    EXPECT_EQ(w.written, std::vector<double>{48000});

    w.field()->selectAll();
    // The readouts' minus sign is no key of a keyboard map: it comes as a key's text.
    QTest::sendKeyEvent(QTest::Click, w.field(), Qt::Key_unknown, QString(QChar(0x2212)), Qt::NoModifier);
    QTest::keyClicks(w.field(), "20");
    w.other->setFocus();
    EXPECT_EQ(w.written, (std::vector<double>{48000, 1}));
    EXPECT_EQ(w.field()->text(), "1");
}

// A value changed elsewhere while the field has the focus leaves the typing alone,
// and leaving the field then commits what was typed.
TEST(NumberField, TypingIsKeptWhileTheValueChangesElsewhere)
{
    FieldWindow w(1000);
    w.field()->setFocus();
    w.field()->selectAll();
    QTest::keyClicks(w.field(), "25");
    w.number->setValue(7);
    EXPECT_EQ(w.field()->text(), "25");
    w.other->setFocus();
    EXPECT_EQ(w.written, std::vector<double>{25});
    EXPECT_EQ(w.field()->text(), "25");

    // Unfocused, the text follows the value.
    w.number->setValue(7);
    EXPECT_EQ(w.field()->text(), "7");
}

// Passing through the field without typing writes nothing: neither its six
// digits over a finer value nor an older value over a change made meanwhile.
TEST(NumberField, LeavingWithoutTypingWritesNothing)
{
    FieldWindow w(0.000123456789);
    EXPECT_EQ(w.field()->text(), "0.000123457");
    w.field()->setFocus();
    w.other->setFocus();
    w.field()->setFocus();
    w.number->setValue(3.25);
    QTest::keyClick(w.field(), Qt::Key_Return);
    EXPECT_TRUE(w.written.empty());
    EXPECT_EQ(w.number->value(), 3.25);
    EXPECT_EQ(w.field()->text(), "3.25");
}
