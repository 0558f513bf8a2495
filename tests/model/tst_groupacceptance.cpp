// The rules of "Aceitar" for the user groups, as one function of the record.

#include "TestSupport.h"

#include "model/GroupAcceptance.h"
#include "model/Rounding.h"

#include <optional>

// Declared as metatypes so these vectors can serve as QTest data columns.
Q_DECLARE_METATYPE(std::vector<TypedGroup>)
Q_DECLARE_METATYPE(std::vector<double>)

namespace {

// Rows "name=share" or "name=" for a blank share; element 0 unused.
std::vector<TypedGroup> Rows(const QStringList &rows)
{
    std::vector<TypedGroup> typed(1);
    for (const QString &row : rows) {
        // Everything after the first '=' is the share, and an empty part becomes no share: "A=50"
        // gives {A, 50} and "A=" gives {A, none}.
        const QString share = row.section(u'=', 1);
        typed.push_back({row.section(u'=', 0, 0).toStdString(),
                         share.isEmpty() ? std::nullopt : std::optional<double>(share.toDouble())});
    }
    return typed;
}

} // namespace

class TestGroupAcceptance : public QObject
{
    Q_OBJECT

private slots:
    void shares_data();
    void shares();
    void names_data();
    void names();
    void modelsKeptOrStartedAfresh();
    void roundingToSignificantDigits_data();
    void roundingToSignificantDigits();
};

void TestGroupAcceptance::shares_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<std::vector<double>>("shares");
    QTest::addColumn<bool>("off");
    QTest::newRow("one blank") << QStringList{"A="} << std::vector<double>{100} << false;
    // Worked case: 100 / 3 rounds to 33.33 for A and B, and C gets the 33.34 left over.
    QTest::newRow("three blanks share 100, the last takes the excess")
        << QStringList{"A=", "B=", "C="} << std::vector<double>{33.33, 33.33, 33.34} << false;
    QTest::newRow("the rest over two blanks")
        << QStringList{"A=50", "B=", "C="} << std::vector<double>{50, 25, 25} << false;
    // A and B already take 120, so the blank gets 0 and the shares are flagged off.
    QTest::newRow("no room for the blank")
        << QStringList{"A=60", "B=60", "C="} << std::vector<double>{60, 60, 0} << true;
    // 49.996 rounds to 50.00 at four digits, so the total is exactly 100.
    QTest::newRow("rounded to 100")
        << QStringList{"A=50", "B=49.996"} << std::vector<double>{50, 50} << false;
    QTest::newRow("short of 100") << QStringList{"A=50", "B=49.9"} << std::vector<double>{50, 49.9}
                                  << true;
    // A total of 99.99, short by 0.01, is still off.
    QTest::newRow("within 0.01 of 100") << QStringList{"A=33.33", "B=33.33", "C=33.33"}
                                        << std::vector<double>{33.33, 33.33, 33.33} << true;
    QTest::newRow("four significant digits")
        << QStringList{"A=12.345", "B=87.655"} << std::vector<double>{12.35, 87.66} << false;
    // 100 / 7 rounds to 14.29; six of those make 85.74, leaving 14.26 for the last.
    QTest::newRow("seven blanks") << QStringList{"A=", "B=", "C=", "D=", "E=", "F=", "G="}
                                  << std::vector<double>{14.29, 14.29, 14.29, 14.29,
                                                         14.29, 14.29, 14.26}
                                  << false;
}

void TestGroupAcceptance::shares()
{
    QFETCH(QStringList, rows);
    QFETCH(std::vector<double>, shares);
    QFETCH(bool, off);
    // With no previous groups and false, every model starts afresh, so only names and shares
    // matter here.
    const AcceptedGroups accepted = AcceptGroups(Rows(rows), {}, false);
    // groups carries element 0 besides one entry per row, hence the offset of one.
    QCOMPARE(accepted.groups.size(), shares.size() + 1);
    for (std::size_t i = 0; i < shares.size(); ++i)
        VERIFY_APPROX(accepted.groups[i + 1].Percent, shares[i], 1e-9);
    QCOMPARE(accepted.sharesOff, off);
}

void TestGroupAcceptance::names_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("names");
    // A blank name becomes Grupo followed by its row number.
    QTest::newRow("blank names numbered")
        << QStringList{"=", "Casa=", "="} << QStringList{"Grupo 1", "Casa", "Grupo 3"};
    // The first Casa stays, and each later equal name becomes Renomear followed by its own row
    // number.
    QTest::newRow("equal names renamed by row")
        << QStringList{"Casa=", "Casa=", "=", "Casa="}
        << QStringList{"Casa", "Renomear 2", "Grupo 3", "Renomear 4"};
    // Row 2 would be numbered Grupo 2, which row 1 already typed, so it too is renamed by its row.
    QTest::newRow("a numbered name equal to a typed one")
        << QStringList{"Grupo 2=", "="} << QStringList{"Grupo 2", "Renomear 2"};
    // Names that differ only in case count as different.
    QTest::newRow("case counts") << QStringList{"casa=", "Casa="} << QStringList{"casa", "Casa"};
}

void TestGroupAcceptance::names()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, names);
    const AcceptedGroups accepted = AcceptGroups(Rows(rows), {}, false);
    QStringList got;
    for (std::size_t i = 1; i < accepted.groups.size(); ++i)
        got << QString::fromStdString(accepted.groups[i].Name);
    QCOMPARE(got, names);
}

// previous holds element 0 plus groups 1 and 2, so row 3 has no previous group.
void TestGroupAcceptance::modelsKeptOrStartedAfresh()
{
    std::vector<UserGroup> previous(3);
    previous[1].AccelFactor = 1.5f;
    previous[1].ReductionFactor = 0.8f;
    previous[1].GammaGiven = true;
    previous[1].Gamma = 2.5;
    previous[1].Theta = 9; // typed once but not given: not kept
    previous[2].LocationGiven = true;
    previous[2].Location = 20;
    const auto typed = Rows({"A=", "B=", "C="});

    // true keeps the models of rows that have a previous group; a parameter comes back only with
    // its Given flag set, so Theta 9 returns as 0.
    const AcceptedGroups kept = AcceptGroups(typed, previous, true);
    QCOMPARE(kept.groups[1].AccelFactor, 1.5f);
    QCOMPARE(kept.groups[1].ReductionFactor, 0.8f);
    QVERIFY(kept.groups[1].GammaGiven && !kept.groups[1].ThetaGiven);
    QCOMPARE(kept.groups[1].Gamma, 2.5);
    QCOMPARE(kept.groups[1].Theta, 0.0);
    QCOMPARE(kept.groups[2].Location, 20.0);
    QCOMPARE(kept.groups[3].AccelFactor, 1.0f); // a row the previous groups lack
    QVERIFY(!kept.groups[3].LocationGiven);

    // false ignores previous entirely, so every row gets factors of 1 and no given parameters.
    const AcceptedGroups fresh = AcceptGroups(typed, previous, false);
    for (int g = 1; g <= 3; ++g) {
        QCOMPARE(fresh.groups[g].AccelFactor, 1.0f);
        QCOMPARE(fresh.groups[g].ReductionFactor, 1.0f);
        QVERIFY(!fresh.groups[g].GammaGiven && !fresh.groups[g].LocationGiven);
    }
}

void TestGroupAcceptance::roundingToSignificantDigits_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("rounded");
    QTest::newRow("third") << 100.0 / 3 << 4 << 33.33;
    // Exact halves round away from zero: 0.125 becomes 0.13 and -0.125 becomes -0.13.
    QTest::newRow("half away from zero") << 0.125 << 2 << 0.13;
    QTest::newRow("negative half") << -0.125 << 2 << -0.13;
    // Rounding 99.996 to four digits carries into a fifth digit, giving 100.0.
    QTest::newRow("carry over nines") << 99.996 << 4 << 100.0;
    QTest::newRow("large") << 123456789.0 << 3 << 123000000.0;
    QTest::newRow("small") << 0.000123456 << 3 << 0.000123;
    // 0.1 + 0.2 is a double slightly above 0.3, yet sixteen digits must still give 0.3; the row
    // name ties this to taking fifteen digits first.
    QTest::newRow("fifteen digits first") << 0.1 + 0.2 << 16 << 0.3;
    // Zero has no first significant digit, and the result must still be 0.
    QTest::newRow("zero") << 0.0 << 4 << 0.0;
}

void TestGroupAcceptance::roundingToSignificantDigits()
{
    QFETCH(double, value);
    QFETCH(int, digits);
    QFETCH(double, rounded);
    QCOMPARE(RoundToSignificant(value, digits), rounded);
}

VELTRIO_TEST_MAIN(TestGroupAcceptance)
#include "tst_groupacceptance.moc"
