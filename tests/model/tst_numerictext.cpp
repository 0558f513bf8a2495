/*
 * Tests the text-to-number and number-to-text helpers the model uses. It checks reading the
 * leading number of a text, reading a whole cell under the regional locale, and writing numbers by
 * default, by pattern, grouped and by magnitude. It also covers rounding to significant digits,
 * widening a float and two scale helpers. init pins the environment before each case. Rows with no
 * locale column expect a comma, so they depend on that pinned state, while other cases switch
 * locale with SetRegionalLocale first.
 */
#include "TestSupport.h"

#include "model/NumericText.h"
#include "model/ScaleMath.h"

#include "model/Rounding.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>
#include <limits>

class TestNumericText : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function, so a locale set by SetRegionalLocale in one
    // case does not leak into the next.
    void init() { PinTestEnvironment(); }

    void commaToPoint()
    {
        QCOMPARE(CommaToPoint(QStringLiteral("1,5")), QStringLiteral("1.5"));
        // Every comma becomes a point, not only the decimal one, so "1.234,5" turns into
        // "1.234.5", which NumericValue then reads as 1.234 (row "after CommaToPoint").
        QCOMPARE(CommaToPoint(QStringLiteral("1.234,5")), QStringLiteral("1.234.5"));
        QCOMPARE(CommaToPoint(QStringLiteral(",,")), QStringLiteral(".."));
    }

    // NumericValue reads as far as a number goes and gives 0 when no digit starts it. Blanks, tabs
    // and line feeds are skipped even between digits ("1 2" gives 12), D works as E does, a
    // dangling exponent letter or sign is dropped ("3E+" gives 3), and a comma or a non-ASCII
    // letter ends the number.
    void numericValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("lone comma") << "," << 0.0;
        QTest::newRow("lone point") << "." << 0.0;
        QTest::newRow("lone sign") << "-" << 0.0;
        QTest::newRow("blank 12 blank ab") << " 12 ab" << 12.0;
        QTest::newRow("1 blank 2") << "1 2" << 12.0;
        QTest::newRow("tab and line feed") << "\t3\n4" << 34.0;
        // The second point ends the number, so only "1.234" is read.
        QTest::newRow("after CommaToPoint") << "1.234.5" << 1.234;
        QTest::newRow("negative") << "-2.5x" << -2.5;
        QTest::newRow("plus") << "+7" << 7.0;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("exponent") << "1.5E3" << 1500.0;
        // "2d-2" means 2 × 10^-2, which is 0.02.
        QTest::newRow("exponent D") << "2d-2" << 0.02;
        QTest::newRow("exponent with sign") << "1e+2" << 100.0;
        QTest::newRow("bare exponent letter") << "3E" << 3.0;
        QTest::newRow("exponent sign only") << "3E+" << 3.0;
        QTest::newRow("comma stops") << "1,5" << 1.0;
        QTest::newRow("non-ascii stops") << "4é" << 4.0;
    }
    void numericValue()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(NumericValue(text), value);
    }

    // A Qt program runs under the user's C locale: on a Brazilian desktop strtod would stop at the
    // point that CommaToPoint has put in.
    void numericValueUnderACommaProcessLocale()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // localedef writes the compiled pt_BR locale into the temporary folder, and LOCPATH makes
        // setlocale look for it there.
        const QString built = dir.filePath(QStringLiteral("pt_BR.UTF-8"));
        QProcess localedef;
        localedef.start(QStringLiteral("localedef"),
                        {QStringLiteral("-i"), QStringLiteral("pt_BR"), QStringLiteral("-f"),
                         QStringLiteral("UTF-8"), built});
        // The case is skipped when localedef does not finish within 60 s or leaves no file behind.
        if (!localedef.waitForFinished(60000) || !QFileInfo::exists(built))
            QSKIP("the pt_BR locale cannot be built here (Debian's locales package)");
        qputenv("LOCPATH", dir.path().toLocal8Bit());
        if (!std::setlocale(LC_NUMERIC, "pt_BR.UTF-8"))
            QSKIP("the pt_BR locale cannot be used here");
        // Under this locale strtod stops at the point and reads 1.0, which proves the trap is
        // active before the helpers are tried.
        QCOMPARE(std::strtod("1.5", nullptr), 1.0); // the trap itself
        // All values are computed while pt_BR is in force and compared only after the C locale is
        // restored, because a failing QCOMPARE returns at once and would leave the process in
        // pt_BR for the cases that follow.
        const double values[] = {
            NumericValue(QStringLiteral("1.5")), NumericValue(CommaToPoint(QStringLiteral("12,5"))),
            NumericValue(QStringLiteral("-2.5E3")), RoundToSignificant(2.675, 3)};
        std::setlocale(LC_NUMERIC, "C");
        qunsetenv("LOCPATH");
        QCOMPARE(values[0], 1.5);
        QCOMPARE(values[1], 12.5);
        QCOMPARE(values[2], -2500.0);
        QCOMPARE(values[3], 2.68);
    }

    // LocaleReading takes the whole cell under the regional locale. In pt_BR a point groups
    // thousands and a comma marks decimals ("1.234,5" gives 1234.5), and surrounding blanks are
    // allowed. Unlike NumericValue, a stray letter or an empty text gives no value at all.
    void localeReading_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<double>("value");
        QTest::newRow("pt comma") << "pt_BR"
                                  << " 1,5 " << true << 1.5;
        QTest::newRow("pt thousands") << "pt_BR"
                                      << "1.234,5" << true << 1234.5;
        QTest::newRow("pt exponent") << "pt_BR"
                                     << "3,9546E+03" << true << 3954.6;
        QTest::newRow("pt letters") << "pt_BR"
                                    << "12a" << false << 0.0;
        QTest::newRow("pt empty") << "pt_BR"
                                  << "" << false << 0.0;
        QTest::newRow("en point") << "en_US"
                                  << "1.5" << true << 1.5;
        QTest::newRow("en exponent") << "en_US"
                                     << "1.7900E+00" << true << 1.79;
    }
    void localeReading()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QFETCH(double, value);
        SetRegionalLocale(QLocale(locale));
        const auto read = LocaleReading(text);
        QCOMPARE(read.has_value(), numeric);
        // The value is compared only when one is expected, since dereferencing an empty optional
        // is undefined.
        if (numeric)
            QCOMPARE(*read, value);
    }

    // DefaultNumberText keeps at most 15 significant digits, so 0.1 + 0.2 shows as "0,3" and 1/3
    // as fifteen threes. Negative zero prints "0". From 1e15 up and at 0.00001 it switches to an
    // exponent with a sign and two digits, with the mantissa still using the locale's separator.
    void defaultNumberText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << "pt_BR" << 0.0 << "0";
        QTest::newRow("negative zero") << "pt_BR" << -0.0 << "0";
        QTest::newRow("whole") << "pt_BR" << 1000.0 << "1000";
        QTest::newRow("fraction") << "pt_BR" << 3954.6 << "3954,6";
        QTest::newRow("negative") << "pt_BR" << -0.25 << "-0,25";
        QTest::newRow("15 digits") << "pt_BR" << 0.1 + 0.2 << "0,3";
        QTest::newRow("full precision") << "pt_BR" << 1.0 / 3 << "0,333333333333333";
        QTest::newRow("large") << "pt_BR" << 1e15 << "1E+15";
        QTest::newRow("small") << "pt_BR" << 0.00001 << "1E-05";
        QTest::newRow("small mantissa") << "pt_BR" << 1.5e-7 << "1,5E-07";
        QTest::newRow("point locale") << "en_US" << 595.77 << "595.77";
    }
    void defaultNumberText()
    {
        QFETCH(QString, locale);
        QFETCH(double, value);
        QFETCH(QString, text);
        SetRegionalLocale(QLocale(locale));
        QCOMPARE(DefaultNumberText(value), text);
    }

    // In a pattern, # is an optional digit and 0 a required one. Extra decimals are rounded half
    // up on the 15-digit decimal form, so 2.675 gives "2,68". In the exponent patterns one digit
    // stays before the separator and the exponent takes the pattern's sign and width.
    void formatPattern_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole number, no separator") << 10.0 << "#0.####"
                                                    << "10";
        QTest::newRow("hash fraction") << 12.34567 << "#0.####"
                                       << "12,3457";
        QTest::newRow("fixed two") << 3.0 << "#0.00"
                                   << "3,00";
        QTest::newRow("fixed two round") << 33.335 << "#0.00"
                                         << "33,34";
        QTest::newRow("half up from 15 digits") << 2.675 << "#0.00"
                                                << "2,68";
        QTest::newRow("leading zero") << 0.5 << "0.####"
                                      << "0,5";
        QTest::newRow("no leading zero") << 0.5 << "#.##"
                                         << ",5";
        QTest::newRow("integer hash") << 123456.7891 << "###0.###"
                                      << "123456,789";
        // 9.99996 to four decimals is 10.0000. The optional zeros then drop, and with no fraction
        // digit left the separator drops too, giving "10".
        QTest::newRow("carry") << 9.99996 << "0.####"
                               << "10";
        QTest::newRow("negative") << -250.0 << "##0.####"
                                  << "-250";
        // -0.001 rounds to 0.00, and the minus sign does not survive a zero result.
        QTest::newRow("negative to zero") << -0.001 << "#0.00"
                                          << "0,00";
        // With no decimals 2.5 goes half up to 3.
        QTest::newRow("whole only") << 2.5 << "0"
                                    << "3";
        // 0.3 rounds to 0, and a lone # prints no digit for zero, so the text is empty.
        QTest::newRow("hash zero") << 0.3 << "#"
                                   << "";
        QTest::newRow("exp five digits") << 3954.6327 << "0.0000E+00"
                                         << "3,9546E+03";
        QTest::newRow("exp four digits") << 0.0012345 << "0.000E+00"
                                         << "1,235E-03";
        // 9.99995 rounded to three mantissa decimals becomes 10.000, which is brought back to one
        // leading digit as 1,000E+01.
        QTest::newRow("exp carry") << 9.99995 << "0.000E+00"
                                   << "1,000E+01";
        QTest::newRow("exp zero") << 0.0 << "0.0000E+00"
                                  << "0,0000E+00";
        QTest::newRow("exp hash") << 1234567.0 << "0.####E+00"
                                  << "1,2346E+06";
        // The mantissa 1.0000 loses its optional zeros and then its separator, leaving "1E+06".
        QTest::newRow("exp hash round") << 1000000.0 << "0.####E+00"
                                        << "1E+06";
        QTest::newRow("exp negative") << -0.0005 << "0.####E+00"
                                      << "-5E-04";
        // Characters that are not pattern symbols are copied around the digits as they stand.
        QTest::newRow("literals") << 7.0 << "[0]"
                                  << "[7]";
    }
    void formatPattern()
    {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QCOMPARE(FormatPattern(value, pattern), text);
        // Passing 44 explicitly must give the same text as FormatPattern on every row.
        QCOMPARE(FormatWithSeparator(value, pattern, 44), text);
    }

    void formatPatternPointLocale()
    {
        // Under en_US both FormatWithSeparator with 44 and FormatPattern write a point, so the
        // separator follows the regional locale.
        SetRegionalLocale(QLocale(QStringLiteral("en_US")));
        QCOMPARE(FormatWithSeparator(33.335, QStringLiteral("#0.00"), 44), QStringLiteral("33.34"));
        QCOMPARE(FormatPattern(1234.5, QStringLiteral("###0.###")), QStringLiteral("1234.5"));
    }

    // Money and counts of the report: fixed decimals, groups of three, half away from zero on the
    // decimal form as FormatPattern rounds.
    void groupedNumberText_data()
    {
        // GroupedNumberText puts a point between groups of three and a comma before the decimals.
        // The sign stays in front of the first group ("-123" has no separator).
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("money") << 1054710.0 << 2 << "1.054.710,00";
        QTest::newRow("below a thousand") << 999.0 << 0 << "999";
        QTest::newRow("a thousand") << 1000.0 << 0 << "1.000";
        // -1234567.25 to one decimal is a tie and goes away from zero to -1.234.567,3.
        QTest::newRow("negative") << -1234567.25 << 1 << "-1.234.567,3";
        QTest::newRow("negative hundreds") << -123.0 << 0 << "-123";
        // The 15-digit decimal form of 15.025 is an exact tie, and it rounds up to 15,03.
        QTest::newRow("tie on the decimal form") << 15.025 << 2 << "15,03";
    }
    void groupedNumberText()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(GroupedNumberText(value, decimals), text);
    }

    void scaledUnitText()
    {
        // A factor of 1 leaves the unit alone. Other factors follow "×" and are written in groups
        // of three digits split by spaces.
        QCOMPARE(ScaledUnitText(QStringLiteral("$"), 1), QStringLiteral("$"));
        QCOMPARE(ScaledUnitText(QStringLiteral("$"), 10000), QStringLiteral("$ × 10 000"));
        QCOMPARE(ScaledUnitText(QStringLiteral("$"), 1e6), QStringLiteral("$ × 1 000 000"));
    }

    // FormatAutomatic picks a form by size. Zero is " 0 " with blanks, 1e306 is empty, and below
    // 0.001 an exponent is used. From 0.001 up to under a million the number is fixed with fewer
    // decimals as it grows: 9,8765, then 1234,568, then 999999,5. A million and more goes back to
    // an exponent.
    void formatByMagnitude_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << " 0 ";
        QTest::newRow("1e306") << 1e306 << "";
        QTest::newRow("tiny is exponent") << 0.0005 << "5E-04";
        QTest::newRow("0.001 fixed") << 0.001 << "0,001";
        QTest::newRow("below ten") << 9.87654 << "9,8765";
        QTest::newRow("ten") << 10.0 << "10";
        QTest::newRow("hundreds negative") << -250.0 << "-250";
        QTest::newRow("thousands") << 1234.5678 << "1234,568";
        QTest::newRow("just below a million") << 999999.5 << "999999,5";
        QTest::newRow("a million") << 1000000.0 << "1E+06";
    }
    void formatByMagnitude()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(FormatByMagnitude(FormatAutomatic, value), text);
    }

    // Rounding is half away from zero on the decimal form. 9.99995 to five digits carries to 10,
    // and -0.125 to two digits gives -0.13. For 0.30000000000000004 to 16 digits, the 15-digit
    // form 0.3 decides. The largest double and infinity come back unchanged.
    void roundToSignificant_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<double>("rounded");
        QTest::newRow("five") << 3954.6327 << 5 << 3954.6;
        QTest::newRow("five small") << 0.35054321 << 5 << 0.35054;
        QTest::newRow("four") << 105.36051565782628 << 4 << 105.4;
        QTest::newRow("four half up") << 33.335 << 4 << 33.34;
        QTest::newRow("three") << 0.12345 << 3 << 0.123;
        QTest::newRow("zero") << 0.0 << 5 << 0.0;
        QTest::newRow("negative") << -17.87649 << 5 << -17.876;
        QTest::newRow("carry into a new digit") << 9.99995 << 5 << 10.0;
        QTest::newRow("negative half away from zero") << -0.125 << 2 << -0.13;
        QTest::newRow("fifteen-digit form decides") << 0.30000000000000004 << 16 << 0.3;
        QTest::newRow("beyond the range stays")
            << 1.7976931348623157e308 << 2 << 1.7976931348623157e308;
        QTest::newRow("infinity stays") << qInf() << 4 << qInf();
    }
    void roundToSignificant()
    {
        QFETCH(double, value);
        QFETCH(int, digits);
        QFETCH(double, rounded);
        QCOMPARE(RoundToSignificant(value, digits), rounded);
        // Each row runs again under en_US, so the result must not depend on the regional locale.
        SetRegionalLocale(QLocale(QStringLiteral("en_US")));
        QCOMPARE(RoundToSignificant(value, digits), rounded);
    }

    // A single field read back as the decimal it holds, not as its binary neighbour.
    void singleAsDecimal_data()
    {
        // SingleAsDecimal gives the double of the decimal the float stands for. A plain widening
        // of 0.9f would not compare equal to 0.9, and infinity stays infinity.
        QTest::addColumn<float>("single");
        QTest::addColumn<double>("decimal");
        QTest::newRow("0.9") << 0.9f << 0.9;
        QTest::newRow("0.845") << 0.845f << 0.845;
        QTest::newRow("whole") << 1.0f << 1.0;
        QTest::newRow("seven digits") << 1.234567f << 1.234567;
        QTest::newRow("tiny") << 1e-30f << 1e-30;
        QTest::newRow("negative") << -2.5e7f << -2.5e7;
        QTest::newRow("infinity") << std::numeric_limits<float>::infinity() << qInf();
    }
    void singleAsDecimal()
    {
        QFETCH(float, single);
        QFETCH(double, decimal);
        QCOMPARE(SingleAsDecimal(single), decimal);
    }

    void arrayMax()
    {
        QCOMPARE(ArrayMax({99.0, 3, 7, 7, 2}), 7.0); // element 0 is never looked at
        // With element 0 skipped, -5 is the maximum even though 0.0 is larger.
        QCOMPARE(ArrayMax({0.0, -5}), -5.0);
    }

    // For whole parts of three or more digits the result is 10 raised to one less than the digit
    // count, so 5141.67 has four digits and gives 1000. Anything under 100 gives 1, and the sign
    // is ignored. 1e10 and NaN give no value, which the test reads as -1 through value_or.
    void powerOfTenFromLength_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("power");
        QTest::newRow("0.5") << 0.5 << 1;
        QTest::newRow("42") << 42.0 << 1;
        QTest::newRow("99") << 99.0 << 1;
        QTest::newRow("100") << 100.0 << 100;
        QTest::newRow("5141.67") << 5141.67 << 1000;
        QTest::newRow("12500") << 12500.0 << 10000;
        QTest::newRow("999999") << 999999.0 << 100000;
        QTest::newRow("negative") << -12500.0 << 10000;
        QTest::newRow("largest that fits") << 9999999999.0 << 1000000000;
        QTest::newRow("beyond 32 bits: no value") << 1e10 << -1;
        QTest::newRow("not a number: no value") << std::numeric_limits<double>::quiet_NaN() << -1;
    }
    void powerOfTenFromLength()
    {
        QFETCH(double, value);
        QFETCH(int, power);
        QCOMPARE(PowerOfTenFromLength(value).value_or(-1), power);
    }
};

VELTRIO_TEST_MAIN(TestNumericText)
#include "tst_numerictext.moc"
